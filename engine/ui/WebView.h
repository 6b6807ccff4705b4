#pragma once
// A web page in a frame. On the desktop the page opens in the system's browser when it is loaded;
// the frame itself stays empty.
#include <string>

#include "engine/ui/Widget.h"

namespace eng::ui {

class WebView : public Widget {
public:
    WebView() = default;
    static WebView* create();
    bool init() override;

    // Only http and https addresses are opened; anything else is refused (false).
    bool loadURL(const std::string& url);
    const std::string& getURL() const { return m_url; }
    void setScalesPageToFit(bool scales) { m_scalesPageToFit = scales; }
    bool getScalesPageToFit() const { return m_scalesPageToFit; }

protected:
    Widget* createCloneInstance() const override;
    void copySpecialProperties(const Widget* model) override;

    std::string m_url;
    bool m_scalesPageToFit = false;
};

}  // namespace eng::ui
