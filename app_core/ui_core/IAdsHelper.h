#pragma once
// What the popup stack asks of the ads glue after every change: show a full-screen ad now if one
// is due and the screen allows it.
class IAdsHelper {
public:
    virtual void checkAndShowAds() = 0;
    virtual ~IAdsHelper() = default;
};
