/*
 * Shows each notice in list order, passing it to the Messages function that matches its kind.
 */
#include "patients/Notices.h"

#include "core/Messages.h"

namespace PatientNotices {

void show(const Notices& notices)
{
    for (const Notice& n : notices) {
        switch (n.kind) {
        case Notice::Kind::Info:
            Messages::info(n.text);
            break;
        case Notice::Kind::Warn:
            Messages::warn(n.text);
            break;
        case Notice::Kind::Error:
            Messages::error(n.text);
            break;
        }
    }
}

} // namespace PatientNotices
