/*
 * Each helper takes widgets from a laid-out panel. SlidersOf and CaptionHoldersOf pick the widgets
 * to check, and CollectCaptions walks the holders' subtrees for static texts. The Expect functions
 * compare each widget's size against its best size or its text extent, and check that it lies
 * inside its parent's client area. ExpectReadableCaptions returns the labels it checked, so that
 * ExpectCaptionsSeen can confirm the expected captions were actually found.
 */
#pragma once
// Checks that every slider and caption of the front panels gets room enough
// on GTK: sliders at least the toolkit's minimum thickness (thinner ones are
// not drawn at all), captions at least their text in their own font. Used on
// the panels alone (tests/panel) and in the main window (tests/app).
#include "panel/Delayed.h"
#include "panel/Horizont.h"
#include "panel/InputPart.h"
#include "panel/InputRange.h"
#include "panel/TimeControl.h"
#include "panel/TimePart.h"
#include "panel/TriggerControl.h"

#include <gtest/gtest.h>
#include <wx/slider.h>
#include <wx/stattext.h>

#include <initializer_list>
#include <set>
#include <string>
#include <vector>

namespace LayoutChecks {

// Thickness must be strictly greater than this (EXPECT_GT), so a slider 10 pixels thick fails and
// one 11 pixels thick passes.
constexpr int kMinThickness = 10;
// Length along the slider's own axis: width for a horizontal slider, height for a vertical one.
constexpr int kMinTravel = 60;

struct NamedSlider {
    const char* name;
    wxSlider* slider;
};

inline std::vector<NamedSlider> SlidersOf(TimePart* part) {
    return {{"trigger level", part->GetTrigger()->GetLevelSlider()},
            {"delay", part->GetDelayed()->GetDelaySlider()},
            {"horizontal position", part->GetHorizont()->GetPositionSlider()}};
}

inline std::vector<NamedSlider> SlidersOf(InputPart* part) {
    return {{"register position", part->GetRegPositionSlider()},
            {"display position", part->GetDisplayPositionSlider()},
            {"variable gain", part->GetRange()->GetGainSlider()}};
}

inline std::vector<wxWindow*> CaptionHoldersOf(TimePart* part) {
    return {part->GetTrigger(), part->GetHorizont(), part->GetDelayed(), part->GetTimebaseA(), part->GetTimebaseB()};
}

// Depth-first over all descendants; the window passed in is never itself collected, but static
// texts nested at any depth are.
inline void CollectCaptions(wxWindow* window, std::vector<wxStaticText*>& out) {
    for (wxWindow* child : window->GetChildren()) {
        if (auto* text = dynamic_cast<wxStaticText*>(child))
            out.push_back(text);
        CollectCaptions(child, out);
    }
}

// Dereferences GetParent() to report the parent's client size, so w is expected to have a parent.
inline std::string Describe(wxWindow* w) {
    const wxRect r = w->GetRect();
    return wxString::Format("'%s' at (%d,%d) %dx%d in a %dx%d parent", w->GetLabel(), r.x, r.y, r.width, r.height,
                            w->GetParent()->GetClientSize().x, w->GetParent()->GetClientSize().y)
        .utf8_string();
}

inline void ExpectInsideParent(wxWindow* w, const std::string& what) {
    const wxRect r = w->GetRect();
    const wxSize parent = w->GetParent()->GetClientSize();
    EXPECT_GE(r.x, 0) << what;
    EXPECT_GE(r.y, 0) << what;
    // GetRight() is x + width - 1, so a 20-wide window at x 80 in a 100-wide parent has right 99
    // and passes.
    EXPECT_LE(r.GetRight(), parent.x - 1) << what;
    EXPECT_LE(r.GetBottom(), parent.y - 1) << what;
}

inline void ExpectUsableSlider(const NamedSlider& s) {
    wxSlider* slider = s.slider;
    const std::string what = std::string(s.name) + " slider " + Describe(slider);
    // An ASSERT here returns from this function only, skipping the remaining checks for this
    // slider.
    ASSERT_TRUE(slider->IsShownOnScreen()) << what;
    const wxSize size = slider->GetSize();
    // GetBestSize() stands in for the toolkit's minimum size.
    const wxSize gtkMinimum = slider->GetBestSize();
    const bool vertical = slider->HasFlag(wxSL_VERTICAL);
    const int thickness = vertical ? size.x : size.y;
    const int travel = vertical ? size.y : size.x;
    EXPECT_GT(thickness, kMinThickness) << what;
    EXPECT_GE(travel, kMinTravel) << what;
    EXPECT_GE(thickness, vertical ? gtkMinimum.x : gtkMinimum.y) << what;
    ExpectInsideParent(slider, what);
    // Every ancestor up to the top window must be shown at its full size too,
    // or the slider is clipped away.
    for (wxWindow* w = slider; !w->IsTopLevel(); w = w->GetParent())
        ExpectInsideParent(w, what + " (ancestor " + Describe(w) + ")");
}

// The set merges labels repeated across holders, so each label appears once however often it
// occurs.
inline std::set<wxString> ExpectReadableCaptions(const std::vector<wxWindow*>& holders) {
    std::set<wxString> seen;
    for (wxWindow* holder : holders) {
        std::vector<wxStaticText*> captions;
        CollectCaptions(holder, captions);
        for (wxStaticText* caption : captions) {
            const std::string what = "caption " + Describe(caption);
            seen.insert(caption->GetLabel());
            const wxSize size = caption->GetSize();
            const wxSize best = caption->GetBestSize();
            // Measured in the caption's own font, not its parent's.
            const wxSize text = caption->GetTextExtent(caption->GetLabel());
            EXPECT_GE(size.x, best.x) << what;
            EXPECT_GE(size.y, best.y) << what;
            EXPECT_GE(size.x, text.x) << what;
            EXPECT_GE(size.y, text.y) << what;
            ExpectInsideParent(caption, what);
        }
    }
    return seen;
}

inline void ExpectCaptionsSeen(const std::set<wxString>& seen, std::initializer_list<const char*> expected) {
    for (const char* label : expected)
        EXPECT_EQ(1u, seen.count(wxString::FromUTF8(label))) << label;
}

}  // namespace LayoutChecks
