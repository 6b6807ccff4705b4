#pragma once
// The toolkit's picture node: shows its file when it is at hand, else a placeholder while the
// picture source fetches the file, and swaps the picture in once the file exists (checked about
// once a second, against the wall clock, so tests move it with the test clock). On large screens it
// prefers a high-resolution copy of a packaged picture. It can cut its picture to a circle, show a
// spinner while it waits, stretch to a fixed size and draw a debug outline.
#include <cstdint>
#include <string>

#include "engine/2d/Sprite.h"

class WzSprite : public eng::Sprite {
public:
    enum LoadState : int {
        LOADING = 1,  // the placeholder is shown and the file is awaited
        LOADED = 2,
    };
    static constexpr const char* kSpinnerFile = "csd_resources/ui/spinner.png";

    static WzSprite* create(const std::string& file);
    static WzSprite* create(const std::string& file, const std::string& placeholder, bool flag);
    static WzSprite* create(const std::string& file, const std::string& placeholder, const eng::Size& size, bool flag);
    static WzSprite* create(const std::string& file, const std::string& placeholder, const eng::Size& size, bool flag,
                            bool circular, float circleRatio);
    // A visible stand-in of the given size for a picture that is missing altogether.
    static WzSprite* createPlaceholder(const eng::Size& size);

    bool initWithFile(const std::string& file) override;
    virtual bool initWithFile(const std::string& file, const std::string& placeholder, bool flag);
    virtual bool initWithFile(const std::string& file, const std::string& placeholder, const eng::Size& size,
                              bool flag);
    virtual bool initWithFile(const std::string& file, const std::string& placeholder, const eng::Size& size, bool flag,
                              bool circular, float circleRatio);

    static bool isHighResAvailableOnCDN(const std::string& path) {
        (void)path;
        return true;
    }
    bool updateCircularTexture(const std::string& path);
    void checkAndShowSpinner();
    void setShowSpinnerIfDownloading(bool show);
    void setDownloadSpinnerSize(float width);
    void setDownloadSpinnerColor(const eng::Color3B& color);
    void refreshSpinnerSize();
    void refreshSpinnerColor();
    void setXShrink(float shrink);
    void addBoundary();

    void update(float dt) override;
    void setBatchNode(eng::SpriteBatchNode* batchNode) override;
    void setTextureRect(const eng::Rect& rect, const eng::Size& untrimmedSize) override;
    using eng::Sprite::setTextureRect;
    void setVertexRect(const eng::Rect& rect) override;
    void setTextureCoords(const eng::Rect& rect) override { eng::Sprite::setTextureCoords(rect); }

    LoadState getLoadState() const { return m_loadState; }
    bool isHighRes() const { return m_highRes; }
    const std::string& getFilePath() const { return m_filePath; }
    const std::string& getPlaceholderPath() const { return m_placeholderPath; }
    eng::Sprite* getSpinner() const { return m_spinner; }
    bool isCircular() const { return m_circular; }

protected:
    bool m_highRes = false;
    float m_xShrink = 1.f;
    std::string m_filePath;
    std::string m_placeholderPath;
    eng::Size m_fixedSize;
    int64_t m_lastCheckTime = 0;
    eng::Sprite* m_spinner = nullptr;
    bool m_showSpinnerWhileDownloading = false;
    float m_spinnerSize = 100.f;
    eng::Color3B m_spinnerColor = eng::Color3B::WHITE;
    bool m_circular = false;
    float m_circleRatio = 1.f;
    LoadState m_loadState = LOADED;
};

// A circle that fills in 10-degree slices over a given time.
class WzCircleTimer : public WzSprite {
public:
    static WzCircleTimer* create() { return eng::createHelper<WzCircleTimer>(); }
    bool init() override;
    void startTimer(float duration);
    void stopTimer();
    void update(float dt) override;
    bool isRunning() const { return m_running; }
    int getSliceCount() const { return m_sliceCount; }

private:
    float m_duration = 0.f;
    float m_elapsed = 0.f;
    bool m_running = false;
    eng::Node* m_currentSlice = nullptr;
    int m_sliceCount = 1;
};
