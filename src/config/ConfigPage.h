#pragma once
// What the configuration editor (ConfigSet) calls on each of its six pages.
// A page edits a part of the editor's working copy that it is handed with
// its own SetData (never owned); ShowValues puts that part into the page's
// controls, CollectValues takes back what the controls still hold. GUI thread.
class ConfigPage {
public:
    virtual ~ConfigPage() = default;

    virtual void ShowValues() = 0;
    // A page whose controls all store their values as they change has
    // nothing to collect.
    virtual void CollectValues() {}

    // The working copy is about to be replaced as a whole (a preset, a file
    // read): forget what the controls hold without collecting it, so that
    // nothing stale is written into the new contents.
    virtual void DropPendingEdits() {}
    // Every page has been collected (before the editor applies the working
    // copy or writes a file): bring values that derive from other pages in line.
    virtual void AfterCollectAll() {}
    // The editor does not fit the screen: a page whose rows can scroll lets
    // them, so that the page is at most height high (with what stands above
    // the rows still in view); a height the page fits shows every row.
    // Pages without such rows ignore it (the editor scrolls the whole page).
    virtual void FitHeight(int /*height*/) {}
};
