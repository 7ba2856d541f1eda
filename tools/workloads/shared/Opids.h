#pragma once

// The timed operations of the workloads. Each number is stored with its duration
// (measure_performance.opid) and scored against the calibration value of its sub-scenario
// (install/Config/workloads.sql), so a number never changes meaning once shipped; add new
// operations under new numbers. The names are for people: log lines, the seed's comments.

#include <cstdint>

namespace workload {

/// The scenario ids of the seed.
enum class ScenarioId : int32_t { Productivity = 1, Creativity = 2, Responsiveness = 3 };

/// One timed operation.
struct Opid {
    int32_t id;
    const char* name;
    ScenarioId scenario;
};

namespace op {
// Productivity: documents, spreadsheet, mail.
constexpr int32_t DocLayout = 101;
constexpr int32_t DocSpellcheck = 102;
constexpr int32_t DocExport = 103;
constexpr int32_t SheetOpen = 111;
constexpr int32_t SheetRecalc = 112;
constexpr int32_t SheetSort = 113;
constexpr int32_t MailOpen = 121;
constexpr int32_t MailSearch = 122;
constexpr int32_t MailArchive = 123;
// Creativity: photos, video.
constexpr int32_t PhotoImport = 201;
constexpr int32_t PhotoFilter = 202;
constexpr int32_t PhotoResize = 203;
constexpr int32_t PhotoExport = 204;
constexpr int32_t VideoRender = 211;
constexpr int32_t VideoEncode = 212;
constexpr int32_t VideoPlayback = 213;
// Responsiveness: applications, large files, folders.
constexpr int32_t AppLaunch = 301;
constexpr int32_t FileOpen = 302;
constexpr int32_t FileSearch = 303;
constexpr int32_t FileSave = 304;
constexpr int32_t FolderBrowse = 305;
}  // namespace op

/// Every operation of every scenario, in the order a scenario's iteration times them.
inline constexpr Opid kOpids[] = {
    {op::DocLayout, "prod.doc.layout", ScenarioId::Productivity},
    {op::DocSpellcheck, "prod.doc.spellcheck", ScenarioId::Productivity},
    {op::DocExport, "prod.doc.export", ScenarioId::Productivity},
    {op::SheetOpen, "prod.sheet.open", ScenarioId::Productivity},
    {op::SheetRecalc, "prod.sheet.recalc", ScenarioId::Productivity},
    {op::SheetSort, "prod.sheet.sort", ScenarioId::Productivity},
    {op::MailOpen, "prod.mail.open", ScenarioId::Productivity},
    {op::MailSearch, "prod.mail.search", ScenarioId::Productivity},
    {op::MailArchive, "prod.mail.archive", ScenarioId::Productivity},
    {op::PhotoImport, "crea.photo.import", ScenarioId::Creativity},
    {op::PhotoFilter, "crea.photo.filter", ScenarioId::Creativity},
    {op::PhotoResize, "crea.photo.resize", ScenarioId::Creativity},
    {op::PhotoExport, "crea.photo.export", ScenarioId::Creativity},
    {op::VideoRender, "crea.video.render", ScenarioId::Creativity},
    {op::VideoEncode, "crea.video.encode", ScenarioId::Creativity},
    {op::VideoPlayback, "crea.video.playback", ScenarioId::Creativity},
    {op::AppLaunch, "resp.app.launch", ScenarioId::Responsiveness},
    {op::FileOpen, "resp.file.open", ScenarioId::Responsiveness},
    {op::FileSearch, "resp.file.search", ScenarioId::Responsiveness},
    {op::FileSave, "resp.file.save", ScenarioId::Responsiveness},
    {op::FolderBrowse, "resp.folder.browse", ScenarioId::Responsiveness},
};

/// The name of an operation, or nullptr for a number that is not one.
inline const char* OpidName(int32_t id)
{
    for (const Opid& o : kOpids)
        if (o.id == id)
            return o.name;
    return nullptr;
}

}  // namespace workload
