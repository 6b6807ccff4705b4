#pragma once
// A scroll view that lines its items up, one after the other from the top (vertical) or the left
// (horizontal), with a margin between them, centred across.
#include "engine/ui/ScrollView.h"

namespace eng::ui {

class ListView : public ScrollView {
public:
    ListView() = default;
    static ListView* create();
    bool init() override;

    void pushBackCustomItem(Widget* item);
    void insertCustomItem(Widget* item, size_t index);
    void removeItem(size_t index);
    void removeLastItem();
    void removeAllItems();
    Widget* getItem(size_t index) const;
    const Vector<Widget*>& getItems() const { return m_items; }
    long getIndex(Widget* item) const { return m_items.getIndex(item); }

    void setItemsMargin(float margin);
    float getItemsMargin() const { return m_itemsMargin; }

    // Places the items and sizes the content; runs after every change of the items.
    void doLayout();
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void setContentSize(const Size& size) override;

protected:
    Widget* createCloneInstance() const override;
    void copySpecialProperties(const Widget* model) override;
    void copyClonedChildren(const Widget* model) override;

    Vector<Widget*> m_items;
    float m_itemsMargin = 0.f;
};

}  // namespace eng::ui
