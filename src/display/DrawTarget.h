#pragma once
// Where the drawing thread has the request it chose drawn, so that taking and
// merging requests is apart from what draws them. Called on the drawing
// thread only.
struct DrawRequest;

class DrawTarget {
public:
    virtual ~DrawTarget() = default;
    virtual void DrawOnCanvas(const DrawRequest& request) = 0;
};
