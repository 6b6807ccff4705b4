/*
 * Shares one lazily created, never deleted instance of the report and block sets, and sends a new
 * report to the backend before remembering the reported user.
 */
#include "app_core/social/ReportAbuseData.h"

#include "app_core/online/ServerRestAPI.h"

ReportAbuseData* ReportAbuseData::getInstance() {
    static ReportAbuseData* instance = new ReportAbuseData();
    return instance;
}

void ReportAbuseData::resetForTests() {
    m_reportedByMe.clear();
    m_reportedAgainstMe.clear();
    m_chatBlocked.clear();
}

bool ReportAbuseData::reportUser(long userId) {
    if (isAlreadyReportedByMe(userId)) return false;
    ServerRestAPI::getInstance()->reportAbuse(userId, 1, 1);
    addReportedByMe(userId);
    return true;
}
