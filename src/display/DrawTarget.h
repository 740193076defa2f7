#pragma once
// Where the drawing thread's chosen request is drawn: the Scope in the
// program, a recording stand-in in tests. Called on the drawing thread only.
struct DrawRequest;

class DrawTarget {
public:
    virtual ~DrawTarget() = default;
    virtual void DrawOnCanvas(const DrawRequest& request) = 0;
};
