#pragma once
// Preference writes that belong together (a balance and the record that a claim credited it): made
// while a group lives, they reach the disk in one synced write when it is committed or goes out of
// scope, or not at all when an exception leaves the scope, as when the process dies half way.
class PreferenceWriteGroup {
public:
    PreferenceWriteGroup();
    ~PreferenceWriteGroup();
    // Writes the group now; false when the file could not be written.
    bool commit();

    PreferenceWriteGroup(const PreferenceWriteGroup&) = delete;
    PreferenceWriteGroup& operator=(const PreferenceWriteGroup&) = delete;

private:
    int m_exceptions;
    bool m_open = true;
};
