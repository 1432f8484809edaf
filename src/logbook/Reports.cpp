#include "logbook/Reports.h"

#include "logbook/Condition.h"
#include "logbook/ListQuery.h"
#include "logbook/Logbook.h"
#include "logbook/LogbookFiles.h"
#include "logbook/MultiLine.h"
#include "logbook/Runners.h"
#include "logbook/Values.h"

#include <QFile>
#include <QHash>
#include <QLocale>

#include <algorithm>
#include <string>

#include <kainjow/mustache.hpp>

namespace kestrun {

namespace mus = kainjow::mustache;

namespace {

std::string utf8(const QString& text) {
    return text.toStdString();
}

QString trimmedText(const QString& text) {
    return text.trimmed();
}

// A catalog's best, worst or last time or pace as printed: the mark of a
// time never set ("   00:00") prints as nothing, as an item never run has
// no best or worst.
QString catalogTimeText(const QString& stored) {
    const QString text = stored.trimmed();
    return text == values::kBlankTime.trimmed() ? QString() : text;
}

}  // namespace

const std::vector<ReportInfo>& reportInfos() {
    static const std::vector<ReportInfo> infos = {
        {"Option1", "Full Log Book", "Print a full Logbook style report for selected runs",
         "kestrun.rpt", "Runs", "Full Log Book"},
        {"Option6", "List of Runs", "Print a \"simple\" list of selected runs", "runlist.rpt",
         "Runs", "List of Runs"},
        {"Option2", "Courses", "Print a list of all courses ran on", "Course.rpt", "Courses",
         "Courses"},
        {"Option3", "Milestones", "Print a list of all milestones", "Mileston.rpt", "Milestones",
         "Milestones"},
        {"Option4", "Types of Runs", "Print a list of all categories of runs", "Types.rpt", "Types",
         "Types of Runs"},
        {"Option5", "Shoes", "Print list of all shoes", "Shoes.rpt", "Shoes", "Shoes"},
    };
    return infos;
}

const ReportInfo* reportForListMode(const QString& listMode) {
    // The runs list preselects the simple list; each catalog its own report.
    const QString file =
        listMode == QLatin1String("Runs") ? QStringLiteral("runlist.rpt") : QString();
    for (const ReportInfo& info : reportInfos()) {
        if (file.isEmpty() ? info.table != QLatin1String("Runs") && info.table == listMode
                           : info.templateFile == file)
            return &info;
    }
    return nullptr;
}

QString reportSelectionFormula(const QString& searchWhere, const QString& searchDateFormula,
                               const QString& table) {
    if (searchWhere.isEmpty()) return QStringLiteral(" ");
    QString formula = searchWhere;
    formula.replace(QLatin1Char('['), QLatin1Char('{') + table + QLatin1Char('.'));
    formula.replace(QLatin1Char(']'), QLatin1Char('}'));
    const qsizetype first = formula.indexOf(QLatin1Char('#'));
    if (first >= 0) {
        const qsizetype last = formula.lastIndexOf(QLatin1Char('#'));
        formula.replace(first, last - first + 1, searchDateFormula);
    }
    const qsizetype between = formula.indexOf(QLatin1String("between"));
    if (between >= 0) formula.remove(between, int(qstrlen("between")) + 1);
    return formula;
}

QStringList reportSortFields(const QString& sortCaption, const QString& table) {
    QStringList fields;
    if (sortCaption.isEmpty() || sortCaption == QLatin1String(" ")) return fields;
    const QString prefix = QLatin1Char('{') + table + QLatin1Char('.');
    for (const QString& piece : sortCaption.split(QLatin1Char(','))) {
        const qsizetype down = piece.indexOf(QLatin1String("(d)"));
        if (down >= 0)
            fields << QLatin1Char('-') + prefix + piece.left(down) + QLatin1Char('}');
        else
            fields << QLatin1Char('+') + prefix + piece + QLatin1Char('}');
    }
    return fields;
}

ReportSelection prepareReportSelection(const ReportInfo& report, const QString& listMode,
                                       QString& searchWhere, QString& sortCaption,
                                       const QString& searchDateFormula) {
    ReportSelection selection;
    if (report.table != listMode) {
        // The search belongs to another list: it cannot select these rows.
        searchWhere.clear();
        sortCaption.clear();
        selection.sortFields = {QString(), QString()};
        selection.clearedSearch = true;
    }
    selection.formula = reportSelectionFormula(searchWhere, searchDateFormula, report.table);
    const QStringList sorts = reportSortFields(sortCaption, report.table);
    if (!sorts.isEmpty()) selection.sortFields = sorts;
    return selection;
}

// ---------------------------------------------------------------- rendering

namespace {

mus::data lines(const QString& stored) {
    mus::data list{mus::data::type::list};
    const QString text = fromStoredText(stored);
    if (text.trimmed().isEmpty()) return list;
    for (const QString& line : text.split(QLatin1Char('\n'))) list.push_back(mus::data(utf8(line)));
    return list;
}

struct RunTotals {
    int count = 0;
    double distance = 0;
    double seconds = 0;
    double timedDistance = 0;  // distance of the runs that have a time
};

mus::data runData(const Run& run, const std::vector<ListColumn>& extras,
                  const std::vector<Lap>* laps) {
    using values::formatMask;
    mus::data d;
    d.set("runNo", utf8(QString::number(run.runNo)));
    d.set("date", utf8(values::shortDateText(run.date)));
    d.set("weekday", utf8(QLocale().dayName(run.date.dayOfWeek(), QLocale::ShortFormat)));
    const QTime time = QTime::fromString(run.time, QStringLiteral("HH:mm:ss"));
    d.set("time", utf8(values::timeOfDayText(time, false)));
    d.set("course", utf8(run.course));
    d.set("distance", utf8(formatMask(run.disttot, QStringLiteral("#,##0.00"))));
    d.set("totalTime", utf8(trimmedText(run.totalTime)));
    d.set("pace", utf8(trimmedText(run.paceTot)));
    const double seconds = run.hrstot * 3600.0 + run.mintot * 60.0 + run.sectot;
    const auto pace = values::paceSeconds(seconds, run.disttot);
    d.set("speed", utf8(pace && seconds > 0 ? values::speedText(*pace) : QString()));
    d.set("milestone", utf8(run.milestone));
    const bool split = !run.milestone.isEmpty() && run.milestoneId != 0;
    d.set("milestoneTime", utf8(split ? trimmedText(run.milestoneTime) : QString()));
    d.set("hasMilestone", split ? mus::data::type::bool_true : mus::data::type::bool_false);
    d.set("type", utf8(run.type));
    d.set("shoe", utf8(run.shoe));
    d.set("temp", utf8(values::plainNumberText(run.temp)));
    mus::data extraList{mus::data::type::list};
    for (const ListColumn& column : extras) {
        QString value;
        if (column.field.compare(QLatin1String("OptText"), Qt::CaseInsensitive) == 0)
            value = run.optText;
        else if (column.field.compare(QLatin1String("Weight"), Qt::CaseInsensitive) == 0)
            value = values::plainNumberText(run.weight);
        else if (column.field.compare(QLatin1String("calories"), Qt::CaseInsensitive) == 0)
            value = values::plainNumberText(run.calories);
        else if (column.field.compare(QLatin1String("Pulse"), Qt::CaseInsensitive) == 0)
            value = values::plainNumberText(run.pulse);
        else if (column.field.compare(QLatin1String("steps"), Qt::CaseInsensitive) == 0)
            value = values::plainNumberText(run.steps);
        else if (column.field.compare(QLatin1String("PedDist"), Qt::CaseInsensitive) == 0)
            value = values::plainNumberText(run.pedDist);
        mus::data extra;
        extra.set("caption", utf8(column.caption));
        extra.set("value", utf8(value));
        extraList.push_back(extra);
    }
    d.set("extras", extraList);
    d.set("comments", lines(run.comments));
    if (laps) {
        mus::data lapList{mus::data::type::list};
        for (const Lap& lap : *laps) {
            const values::TimeParts t = values::carryTimeParts(lap.hrs, lap.min, lap.sec);
            mus::data l;
            l.set("lap", utf8(QString::number(lap.lap)));
            l.set("dist", utf8(formatMask(lap.dist, QStringLiteral("#,##0.00"))));
            l.set("time", utf8(values::runTimeText(t.hours, t.minutes, t.seconds).trimmed()));
            l.set("pace", utf8(trimmedText(lap.pace)));
            lapList.push_back(l);
        }
        d.set("laps", lapList);
        d.set("hasLaps", laps->empty() ? mus::data::type::bool_false : mus::data::type::bool_true);
    }
    return d;
}

mus::data catalogData(const CatalogItem& item) {
    mus::data d;
    d.set("name", utf8(item.name));
    d.set("isDefault", item.isDefault ? mus::data::type::bool_true : mus::data::type::bool_false);
    d.set("distance", utf8(values::formatMask(values::leadingNumber(item.distance),
                                              QStringLiteral("#,##0.00"))));
    d.set("noRuns", utf8(QString::number(item.noRuns)));
    d.set("bestTime", utf8(catalogTimeText(item.bestTime)));
    d.set("worstTime", utf8(catalogTimeText(item.worstTime)));
    d.set("lastTime", utf8(trimmedText(item.lastTime)));
    d.set("lastPace", utf8(catalogTimeText(item.lastPace)));
    d.set("bestPace", utf8(catalogTimeText(item.bestPace)));
    d.set("worstPace", utf8(catalogTimeText(item.worstPace)));
    d.set("totalTime", utf8(trimmedText(item.totalTime)));
    d.set("display", utf8(item.display));
    d.set("date", utf8(item.date.isValid() ? values::shortDateText(item.date) : QString()));
    d.set("route", lines(item.route));
    d.set("remarks", lines(item.remarks));
    return d;
}

// The rows a formula and sort fields select, in their order.
Statement selectReportRows(const Logbook& logbook, const TableColumns& columns,
                           const QString& formula, const QStringList& sortFields,
                           const QString& defaultOrder) {
    const BoundSql where = translateReportFormula(formula, columns);
    const BoundSql order = translateReportSort(sortFields, columns);
    BoundSql query;
    query.sql = QStringLiteral("SELECT * FROM \"%1\"").arg(columns.table);
    if (!where.isEmpty()) query.sql += QStringLiteral(" WHERE ") + where.sql;
    query.sql += QStringLiteral(" ORDER BY ") + (order.isEmpty() ? defaultOrder : order.sql);
    query.params = where.params + order.params;
    return prepareBound(logbook.db(), query);
}

std::optional<Runner> logbookRunner(const Logbook& logbook) {
    Statement st = logbook.db().prepare(QStringLiteral("SELECT * FROM preferences LIMIT 1"));
    if (!st.step()) return std::nullopt;
    return RunnersFile::readRunner(st);
}

std::string trimmedTag(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// The deepest nesting of sections in a template, read the way the template
// engine reads its tags (delimiter changes and "{{{...}}}" included). The
// engine walks nested sections recursively, so a damaged template with
// thousands of them would exhaust the stack: it is measured first. Stops
// counting once `limit` is passed.
int sectionDepth(const std::string& text, int limit) {
    std::string begin = "{{";
    std::string end = "}}";
    int depth = 0;
    int deepest = 0;
    std::size_t pos = 0;
    while ((pos = text.find(begin, pos)) != std::string::npos) {
        std::size_t contents = pos + begin.size();
        const bool braces = begin == "{{" && end == "}}";
        const bool triple = braces && contents < text.size() && text[contents] == '{';
        if (triple) ++contents;
        const std::string& close = triple ? std::string("}}}") : end;
        const std::size_t closing = text.find(close, contents);
        if (closing == std::string::npos) break;  // the engine refuses it
        const std::string tag = trimmedTag(text.substr(contents, closing - contents));
        pos = closing + close.size();
        if (triple || tag.empty()) continue;
        if (tag.front() == '#' || tag.front() == '^') {
            deepest = std::max(deepest, ++depth);
            if (deepest > limit) break;
        } else if (tag.front() == '/') {
            if (depth > 0) --depth;
        } else if (tag.front() == '=' && tag.size() >= 5 && tag.back() == '=') {
            const std::string pair = trimmedTag(tag.substr(1, tag.size() - 2));
            const auto space = pair.find(' ');
            if (space == std::string::npos) break;
            begin = pair.substr(0, space);
            end = trimmedTag(pair.substr(space + 1));
            if (begin.empty() || end.empty()) break;
        }
    }
    return deepest;
}

// Our templates nest four deep; a few times that leaves room for a runner's
// own layout.
constexpr int kMaxSectionDepth = 32;

QString readTemplate(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ReportError(QStringLiteral("The report template %1 could not be read: %2.")
                              .arg(path, file.errorString()));
    return QString::fromUtf8(file.readAll());
}

}  // namespace

RenderedReport renderReport(const Logbook& logbook, const ReportRequest& request) {
    RenderedReport result;
    const QString templateText = readTemplate(request.templatePath);
    const std::string templateUtf8 = utf8(templateText);
    if (sectionDepth(templateUtf8, kMaxSectionDepth) > kMaxSectionDepth)
        throw ReportError(QStringLiteral("The report template %1 is damaged: its sections are "
                                         "nested more than %2 deep.")
                              .arg(request.templatePath)
                              .arg(kMaxSectionDepth));
    mus::mustache tmpl{templateUtf8};
    if (!tmpl.is_valid())
        throw ReportError(
            QStringLiteral("The report template %1 is damaged: %2.")
                .arg(request.templatePath, QString::fromStdString(tmpl.error_message())));

    mus::data data;
    data.set("title", utf8(request.title));
    data.set("printed", utf8(values::shortDateText(request.printed)));
    // The engine's reads are watched; the filling of the document below is
    // asked between its pieces.
    ProgressWatch reads(logbook.db(), request.progress);
    WorkWatch work(request.progress);
    try {
        const std::optional<Runner> runner = logbookRunner(logbook);
        const values::Unit unit = runner && logbooks::startPage(runner->starttab).kilometres
                                      ? values::Unit::Kilometres
                                      : values::Unit::Miles;
        result.runner = runner ? runner->runner : QString();
        data.set("runner", utf8(result.runner));
        data.set("unit", utf8(values::distanceCaption(unit)));
        data.set("shortUnit", utf8(values::shortUnitCaption(unit)));
        data.set("speedUnit", utf8(values::speedCaption(unit)));

        const TableColumns& columns = logbookTable(request.table);
        if (columns.table.compare(QLatin1String("runs"), Qt::CaseInsensitive) == 0) {
            std::vector<ListColumn> extras;
            if (runner)
                for (const ListColumn& column : runsColumnsFor(*runner))
                    if (column.position >= 14 && column.position <= 19 && column.shown)
                        extras.push_back(column);
            mus::data extraCaptions{mus::data::type::list};
            for (const ListColumn& column : extras)
                extraCaptions.push_back(mus::data(utf8(column.caption)));
            data.set("extraCaptions", extraCaptions);

            // Laps are read in one pass only when the template prints them.
            const bool withLaps = templateText.contains(QLatin1String("{{#laps}}"));
            QHash<qint64, std::vector<Lap>> laps;
            if (withLaps) {
                Statement st = logbook.db().prepare(
                    QStringLiteral("SELECT * FROM Laps ORDER BY Run, Lap, rowid"));
                while (st.step()) {
                    Lap lap = Logbook::readLap(st);
                    laps[lap.run].push_back(lap);
                }
            }
            static const std::vector<Lap> noLaps;
            Statement st = selectReportRows(logbook, columns, request.formula, request.sortFields,
                                            QStringLiteral("\"Date\", \"Run\""));
            // Runs come in blocks of a few dozen: a template lays each block
            // out as its own table, which keeps the page layout of a long
            // logbook linear.
            constexpr int kBlock = 40;
            mus::data blocks{mus::data::type::list};
            mus::data runs{mus::data::type::list};
            const auto closeBlock = [&] {
                mus::data block;
                block.set("runs", runs);
                blocks.push_back(block);
                runs = mus::data{mus::data::type::list};
            };
            RunTotals totals;
            while (st.step()) {
                if (totals.count % 256 == 0) work.step();
                const Run run = Logbook::readRun(st);
                const auto found = laps.constFind(run.run);
                if (totals.count > 0 && totals.count % kBlock == 0) closeBlock();
                mus::data row = runData(
                    run, extras, withLaps ? (found == laps.cend() ? &noLaps : &*found) : nullptr);
                // The first row of a block carries the column widths.
                row.set("first", totals.count % kBlock == 0 ? mus::data::type::bool_true
                                                            : mus::data::type::bool_false);
                runs.push_back(row);
                ++totals.count;
                totals.distance += run.disttot;
                const double seconds = run.hrstot * 3600.0 + run.mintot * 60.0 + run.sectot;
                totals.seconds += seconds;
                if (seconds > 0) totals.timedDistance += run.disttot;
            }
            if (totals.count > 0) closeBlock();
            data.set("blocks", blocks);
            data.set("count", utf8(QString::number(totals.count)));
            data.set("totalDistance",
                     utf8(values::formatMask(totals.distance, QStringLiteral("#,##0.00"))));
            data.set("totalTime", utf8(values::lifetimeTimeText(totals.seconds)));
            const auto pace = values::paceSeconds(totals.seconds, totals.timedDistance);
            data.set("averagePace", utf8(pace ? values::lifetimePaceText(*pace) : QString()));
        } else if (const auto kind = catalogOfTable(columns.table)) {
            Statement st = selectReportRows(logbook, columns, request.formula, request.sortFields,
                                            QStringLiteral("\"%1\"").arg(catalogTable(*kind)));
            mus::data items{mus::data::type::list};
            int count = 0;
            int runs = 0;
            while (st.step()) {
                if (count % 256 == 0) work.step();
                const CatalogItem item = Logbook::readCatalogItem(*kind, st);
                items.push_back(catalogData(item));
                ++count;
                runs += item.noRuns;
            }
            data.set("items", items);
            data.set("count", utf8(QString::number(count)));
            data.set("totalRuns", utf8(QString::number(runs)));
        } else {
            throw ReportError(
                QStringLiteral("There is no report of the table %1.").arg(request.table));
        }
    } catch (const ConditionError& e) {
        throw ReportError(
            QStringLiteral("The report's selection could not be read: %1").arg(e.message()));
    } catch (const DbError& e) {
        if (reads.cancelled()) throw QueryCancelled();
        throw ReportError(e.message());
    }

    std::string html;
    std::size_t pieces = 0;
    tmpl.render(data, [&](const std::string& piece) {
        if (++pieces % 4096 == 0) work.step();
        html += piece;
    });
    if (!tmpl.is_valid())
        throw ReportError(
            QStringLiteral("The report template %1 is damaged: %2.")
                .arg(request.templatePath, QString::fromStdString(tmpl.error_message())));
    result.html = QString::fromStdString(html);
    return result;
}

}  // namespace kestrun
