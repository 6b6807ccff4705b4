#include "engine/ui/WebView.h"

#include <algorithm>
#include <cctype>

#include "engine/platform/Application.h"

namespace eng::ui {

WebView* WebView::create() { return createHelper<WebView>(); }

bool WebView::init() {
    if (!Widget::init()) return false;
    m_ignoreSize = false;
    return true;
}

bool WebView::loadURL(const std::string& url) {
    std::string lower = url.substr(0, 8);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    if (lower.rfind("http://", 0) != 0 && lower.rfind("https://", 0) != 0) return false;
    m_url = url;
    return Application::openURL(url);
}

Widget* WebView::createCloneInstance() const { return WebView::create(); }

void WebView::copySpecialProperties(const Widget* model) {
    auto* other = dynamic_cast<const WebView*>(model);
    if (other == nullptr) return;
    m_url = other->m_url;  // a copy shows the same page without opening it again
    m_scalesPageToFit = other->m_scalesPageToFit;
}

}  // namespace eng::ui
