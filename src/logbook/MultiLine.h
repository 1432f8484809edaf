// Stored form of multi-line texts (comments, routes, remarks): each line
// break is kept as the three characters space, line feed, space.
#pragma once

#include <QString>

namespace kestrun {

// Text as typed (line breaks as "\n" or "\r\n") to its stored form.
QString toStoredText(const QString& typed);
// Stored form back to text for display, with "\n" line breaks: each line feed
// together with the character on either side of it becomes one line break.
QString fromStoredText(const QString& stored);

}  // namespace kestrun
