/*
 * Runs the show, export, import and strip commands and holds the table of every command. Each Run
 * function checks its operands, calls the track and LRC functions, reports each track's outcome on
 * standard error through Report, and turns overall success into an exit status through Status. The
 * commands that take several tracks go on past a failing track and return kExitTrackFailed if any
 * of them failed. The options bitmask in each table entry, read by OptionNotTaken, lets a caller
 * reject options a command does not take before running it.
 */
#include "commands.h"

#include "lrc_exchange.h"
#include "messages.h"
#include "path_names.h"
#include "sylt.h"
#include "track_file.h"
#include "uslt_lyrics.h"

#include <cstdio>

namespace karvel::cli {

namespace {

// Reports how a save ended; true on success.
bool ReportSave(const std::string& track, const std::string& target, const SaveResult& saved,
                const std::string& done)
{
    if (!saved.Saved()) {
        // When Replaced() holds, the failure is reported under the target; otherwise it is
        // reported under the source track.
        Report(saved.Replaced() ? target : track, SaveMessage(saved));
        return false;
    }
    // Empty stamps do not fail the save: the warning comes first, then the message that the save
    // is done.
    if (saved.emptyStamps > 0) {
        Report(target, std::string(msg::kWarningPrefix) + msg::kEmptyStamps);
    }
    Report(target, done);
    return true;
}

bool ImportOne(const std::string& track, const std::string& lrc, const std::string& target,
               const SaveOptions& options)
{
    const LrcImport imported = ImportLrcFile(lrc);
    // A failed import saves nothing, and the message is given the LRC name and the error so it can
    // say which file failed.
    if (imported.status != ImportStatus::Imported) {
        Report(track, ImportMessage(imported.status, lrc, imported.error));
        return false;
    }
    // The target is the track itself when writing in place, or the -o file.
    return ReportSave(track, target, SaveRows(track, target, imported.rows, options),
                      msg::ImportedFrom(lrc));
}

// What --uslt asks for: nothing (keep), or the form to write; a USLT frame
// written by hand is then replaced too, as the option says.
bool UsltOption(const std::string& value, SaveOptions* options)
{
    // The empty value (option not given) and "keep" leave the options at their defaults; any value
    // other than lrc or plain returns false, which RunImport turns into a usage error.
    if (value.empty() || value == "keep") {
        return true;
    }
    if (value != "lrc" && value != "plain") {
        return false;
    }
    options->uslt = value == "lrc" ? UsltForm::Lrc : UsltForm::Plain;
    options->replaceHandWrittenUslt = true;
    return true;
}

// A track without a SYLT frame gets one from the LRC text of its USLT frame.
bool ImportFromUslt(const std::string& track, SaveOptions options)
{
    const TrackLyrics lyrics = ReadTrackLyrics(track, kLrcTableLayout);
    // A track that already has a SYLT frame, even an invalid one, is left alone and counts as a
    // success, so it does not fail the exit status.
    if (lyrics.status == LoadStatus::Loaded || lyrics.status == LoadStatus::InvalidSylt) {
        Report(track, msg::kHasSyltAlready);
        return true;
    }
    // Only NoTag and NoSylt go on; any other status is a failure to read the track.
    if (lyrics.status != LoadStatus::NoTag && lyrics.status != LoadStatus::NoSylt) {
        Report(track, LoadMessage(lyrics.status));
        return false;
    }
    const UsltFrame* timed = FirstLrcUslt(lyrics.usltFrames);
    // A track without LRC lyrics in a USLT frame is also skipped without failing.
    if (timed == nullptr) {
        Report(track, msg::kNoLrcInUslt);
        return true;
    }
    // The new SYLT frame takes the USLT frame's language; a USLT frame
    // written again replaces the one the lyrics came from.
    options.newLanguage = timed->language;
    options.usltDescriptor = timed->descriptor;
    // The track is both source and target, so it is rewritten in place.
    return ReportSave(track, track, SaveRows(track, track, RowsFromLrcText(timed->text), options),
                      msg::kImportedFromUslt);
}

int Status(bool allOk)
{
    // One failed track makes the whole command exit with kExitTrackFailed.
    return allOk ? kExitOk : kExitTrackFailed;
}

// Exports a track to an LRC file and reports a failure.
bool ExportToFile(const std::string& track, const std::string& lrc, bool replace)
{
    const ExportResult result = ExportLrcFile(track, lrc, replace);
    if (!result.Exported()) {
        // The failure is reported under the track, with ExportMessage describing it.
        Report(track, ExportMessage(result));
    }
    return result.Exported();
}

} // namespace

int RunShow(const Arguments& args)
{
    // Only a fully loaded SYLT frame is printed; InvalidSylt, NoSylt and NoTag all fail with their
    // load message.
    if (args.operands.size() != 1) {
        return UsageError("show", "expects exactly one track");
    }
    const std::string& track = args.operands[0];
    const TrackLyrics lyrics = ReadTrackLyrics(track, kLrcTableLayout);
    if (lyrics.status != LoadStatus::Loaded) {
        Report(track, LoadMessage(lyrics.status));
        return kExitTrackFailed;
    }
    for (const LyricRow& row : RowsFromTableLrc(lyrics.lrc)) {
        std::printf("%s\t%s\n", row.time.c_str(), row.text.c_str());
    }
    // Rows are printed with printf, so a write error shows up only at the flush, which decides the
    // exit status.
    return Status(FlushOutput(track));
}

int RunExport(const Arguments& args)
{
    if (args.operands.empty()) {
        return UsageError("export", "expects at least one track");
    }
    if (args.operands.size() == 1) {
        const std::string& track = args.operands[0];
        if (!args.output.empty()) {
            // With -o, an existing file is always replaced, whether or not --force was given.
            return Status(ExportToFile(track, args.output, true));
        }
        const ExportResult result = ExportLrc(track, stdout);
        if (result.status == ExportStatus::WriteFailed) {
            // The result names no file here, so the generic message for output errors is used.
            Report(track, OutputError(result.error)); // the result names no file
        } else if (!result.Exported()) {
            Report(track, ExportMessage(result));
        }
        return Status(result.Exported());
    }
    if (!args.output.empty()) {
        // -o names one file, so it cannot take several tracks.
        return UsageError("export", "-o takes one track; several tracks are exported beside them");
    }
    bool allOk = true;
    for (const std::string& track : args.operands) {
        const std::string lrc = LrcPathFor(track);
        // An existing .lrc file beside the track is replaced only with --force; otherwise
        // ExportToFile reports the failure.
        const bool exported = ExportToFile(track, lrc, args.force);
        if (exported) {
            Report(track, msg::ExportedTo(lrc));
        }
        allOk = allOk && exported;
    }
    return Status(allOk);
}

int RunImport(const Arguments& args)
{
    SaveOptions options;
    // --uslt is checked before the mode is chosen, and the same options are applied in all three
    // forms.
    if (!UsltOption(args.uslt, &options)) {
        return UsageError("import", "--uslt takes keep, lrc or plain");
    }
    if (args.fromUslt) {
        // --from-uslt writes each track in place, so it rejects -o and --beside.
        if (args.operands.empty() || !args.output.empty() || args.beside) {
            return UsageError("import", "--from-uslt takes one or more tracks and no -o or --beside");
        }
        bool allOk = true;
        for (const std::string& track : args.operands) {
            // The call comes before the && so every track is processed, even after a failure.
            allOk = ImportFromUslt(track, options) && allOk;
        }
        return Status(allOk);
    }
    if (args.beside) {
        if (args.operands.empty() || !args.output.empty()) {
            return UsageError("import", "--beside takes one or more tracks and no -o");
        }
        bool allOk = true;
        for (const std::string& track : args.operands) {
            if (HasExtension(track, "lrc")) {
                // A skipped .lrc operand is reported but does not count as a failure.
                Report(track, msg::kNotATrack); // paired with itself, it would be overwritten
                continue;
            }
            // LrcPathFor names the .lrc file beside the track, and the track is rewritten in
            // place.
            allOk = ImportOne(track, LrcPathFor(track), track, options) && allOk;
        }
        return Status(allOk);
    }
    // The plain form takes exactly two operands: a track, then an LRC file.
    if (args.operands.size() != 2) {
        return UsageError("import", "expects a track and an LRC file");
    }
    const std::string& track = args.operands[0];
    // Without -o the track is rewritten in place.
    const std::string target = args.output.empty() ? track : args.output;
    return Status(ImportOne(track, args.operands[1], target, options));
}

int RunStrip(const Arguments& args)
{
    if (args.operands.empty()) {
        return UsageError("strip", "expects at least one track");
    }
    bool allOk = true;
    for (const std::string& track : args.operands) {
        const TrackLyrics lyrics = ReadTrackLyrics(track, kLrcTableLayout);
        // Only a load failure fails the track; a track with no tag or no SYLT frame is reported
        // and left untouched.
        if (LoadFailed(lyrics.status)) {
            Report(track, LoadMessage(lyrics.status));
            allOk = false;
        } else if (lyrics.status == LoadStatus::NoTag || lyrics.status == LoadStatus::NoSylt) {
            Report(track, msg::kStripNoSylt);
        } else {
            SaveOptions options;
            options.sylt = SyltCopy::DropAll;
            // Saving empty entry text with SyltCopy::DropAll removes every SYLT frame, writing the
            // track in place.
            const SaveResult saved = SaveEntryLrc(track, track, "", 0, options);
            // The save is called first so later tracks are still stripped after a failure.
            allOk = ReportSave(track, track, saved, msg::kStripDone) && allOk;
        }
    }
    return Status(allOk);
}

std::string OptionNotTaken(const Arguments& args, unsigned taken)
{
    // The checks run in a fixed order and only the first rejected option is returned: -o,
    // --beside, --json, --force, then the two USLT options.
    if (!args.output.empty() && !(taken & kOptionOutput)) {
        return "-o";
    }
    if (args.beside && !(taken & kOptionBeside)) {
        return "--beside";
    }
    if (args.json && !(taken & kOptionJson)) {
        return "--json";
    }
    if (args.force && !(taken & kOptionForce)) {
        return "--force";
    }
    if ((args.fromUslt || !args.uslt.empty()) && !(taken & kOptionUslt)) {
        // Both USLT options share kOptionUslt; when both are given, --from-uslt is the one named.
        return args.fromUslt ? "--from-uslt" : "--uslt";
    }
    // An empty result means every option given is taken by the command.
    return std::string();
}

const Command* Commands(size_t* count)
{
    // A function-local static array, so the returned pointer stays valid for the program's
    // lifetime. Each entry's bitmask must match the options its run function reads: export, for
    // example, takes kOptionOutput | kOptionForce, so OptionNotTaken rejects --json given to
    // export.
    static const Command kCommands[] = {
        {"show", "show TRACK.mp3                      the lyrics table of a track",
         "Usage: karvel-sylt show TRACK.mp3\n"
         "Prints the lyrics table the editor shows for the track: one row per line,\n"
         "the time, a tab, and the text with its markers.\n"
         "  --                    end of options: a later operand may start with '-'\n",
         RunShow, 0},
        {"export", "export TRACK.mp3... [-o OUT.lrc] [--force]  SYLT frame to LRC",
         "Usage: karvel-sylt export TRACK.mp3 [-o OUT.lrc]\n"
         "       karvel-sylt export [--force] TRACK.mp3 TRACK.mp3...\n"
         "Writes the SYLT frame stored in each track as an LRC file. One track goes to\n"
         "standard output, or to OUT.lrc with -o; several tracks each go to the .lrc\n"
         "file of the same name beside them. An .lrc file that already exists there\n"
         "is left alone and reported, unless --force is given.\n"
         "  -o, --output OUT.lrc  write the LRC file here\n"
         "  --force               replace existing .lrc files beside the tracks\n"
         "  --                    end of options: later operands may start with '-'\n",
         RunExport, kOptionOutput | kOptionForce},
        {"import", "import TRACK.mp3 LYRICS.lrc [-o OUT.mp3] | --beside | --from-uslt TRACK.mp3...",
         "Usage: karvel-sylt import TRACK.mp3 LYRICS.lrc [-o OUT.mp3] [--uslt keep|lrc|plain]\n"
         "       karvel-sylt import --beside TRACK.mp3... [--uslt keep|lrc|plain]\n"
         "       karvel-sylt import --from-uslt TRACK.mp3... [--uslt keep|lrc|plain]\n"
         "Stores the lyrics of an LRC file as the track's SYLT frame, as the editor's\n"
         "Import then Save do. The track is rewritten in place through a temporary\n"
         "file, or written to OUT.mp3 with -o. With --beside each track takes the .lrc\n"
         "file of the same name beside it; operands that are LRC files are skipped.\n"
         "The new SYLT frame replaces the one the editor shows and keeps its language\n"
         "and descriptor; other SYLT frames stay as they are.\n"
         "  -o, --output OUT.mp3  write the new track here; the track stays unchanged\n"
         "  --beside              take each track's LRC file from beside it\n"
         "  --from-uslt           take the LRC lyrics in the track's USLT frame; tracks\n"
         "                        with a SYLT frame or without such lyrics are left alone\n"
         "  --uslt keep           leave the USLT frames as they are (the default)\n"
         "  --uslt lrc|plain      also write the lyrics into the USLT frame of their\n"
         "                        language, as line-level LRC or as plain text, replacing\n"
         "                        what it held\n"
         "  --                    end of options: later operands may start with '-'\n",
         RunImport, kOptionOutput | kOptionBeside | kOptionUslt},
        {"strip", "strip TRACK.mp3...                  remove the SYLT frames",
         "Usage: karvel-sylt strip TRACK.mp3...\n"
         "Removes every SYLT frame of each track. Tracks without a SYLT frame are left\n"
         "untouched.\n"
         "  --                    end of options: later operands may start with '-'\n",
         RunStrip, 0},
        {"info", "info TRACK.mp3... [--json]          tag version, texts and entry count",
         "Usage: karvel-sylt info TRACK.mp3... [--json]\n"
         "Prints the tag version, flags, title, artist, album and the number of SYLT\n"
         "entries of each track, then every SYLT frame with its language, content type,\n"
         "descriptor and entries (the first is the one the editor shows).\n"
         "  --json                the same as a JSON array\n"
         "  --                    end of options: later operands may start with '-'\n",
         RunInfo, kOptionJson},
    };
    *count = sizeof kCommands / sizeof kCommands[0];
    // The count is derived from the array itself, so adding an entry needs no other change.
    return kCommands;
}

} // namespace karvel::cli
