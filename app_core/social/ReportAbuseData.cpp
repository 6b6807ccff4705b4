#include "app_core/social/ReportAbuseData.h"

ReportAbuseData* ReportAbuseData::getInstance() {
    static ReportAbuseData instance;
    return &instance;
}

void ReportAbuseData::resetForTests() {
    m_reportedByMe.clear();
    m_reportedAgainstMe.clear();
    m_chatBlocked.clear();
}
