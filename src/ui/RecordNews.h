// Before a run is saved or runs are imported: the kept best times made whole,
// so the save can tell a new record whether or not the records were ever
// shown. The first time on a long logbook this takes a while, so the busy
// window shows; stopped there, the save goes on without news of records.
#pragma once

#include "logbook/Values.h"

class QWidget;

namespace kestrun {

class Logbook;

// Throws DbError.
void prepareRecordNews(QWidget* parent, Logbook& book, values::Unit unit);

}  // namespace kestrun
