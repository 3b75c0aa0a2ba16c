#pragma once

// Shows the station's busy cursor (cursor 13, animated) for as long as it lives and gives the
// cursor shown before back when it goes out of scope, also when an error leaves the scope.
// Guards nest: the screen shows the busy cursor until the outermost one ends.
class TBusyCursor
{
public:
    TBusyCursor();
    ~TBusyCursor();
    TBusyCursor(const TBusyCursor&) = delete;
    TBusyCursor& operator=(const TBusyCursor&) = delete;

    // The time each frame of the animation is shown.
    static constexpr int FrameInterval = 100;
};
