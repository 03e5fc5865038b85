// The paste pipeline: when a paste arms the compose row, how a pasteboard is
// classified, which picture flavours spool and in which order, that a spool
// file keeps the original bytes under its own extension and the spool prefix,
// the size guard, the sweep, the cap on dropped paths and the editing keys.
// Every spool file a check makes is removed by it.
#include "notch-surface/selfcheck/ComposeFieldSections.h"

#include "notch-surface/selfcheck/ComposeFeeders.h"
#include "notch-surface/selfcheck/LiveFixtures.h"
#include "notch-surface/selfcheck/PasteProbes.h"
#include "notch-surface/selfcheck/PasteSamples.h"
#include "notch-surface/surface/Surface.h"
#include "notch-surface/view/NotchWindow.h"
#include "notch-surface/wire/PasteKind.h"
#include "platform/core/Clock.h"
#include "platform/fs/FileOperations.h"
#include "platform/fs/FileStatus.h"
#include "platform/ui/Event.h"
#include "platform/ui/FileUrl.h"
#include "platform/ui/Pasteboard.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace notch::selfcheck {
namespace {

namespace UniformType = platform::UniformType;
using State = SurfaceState;

// The checks expect this flavour to be refused, both when asked whether it can be spooled and when
// a write is tried.
constexpr std::string_view postScriptType = "com.adobe.encapsulated-postscript";
// 4200 seconds is 70 minutes: 600 past the 3600 that sweepChecks still counts as fresh, so
// rounding to whole seconds cannot bring a file back under the limit.
constexpr double sweptAgeSec = 4200;

// An absent path counts as not existing. Links are not followed, so the answer is about the entry
// at that path and not about a link's target.
bool exists(const std::optional<std::string>& path) { return path && platform::statusOf(*path, platform::FollowLinks::no).ok(); }

// Looks at the name alone, so a check that also needs the file on disk pairs it with exists().
bool endsWith(const std::optional<std::string>& path, const std::string& tail) { return path && path->ends_with(tail); }

// Accepts an absent path, so cleanup can pass every result along, refused ones included. A failed
// removal is ignored and does not affect the checks.
void removeSpooled(const std::optional<std::string>& path) {
    if (path) static_cast<void>(platform::removeFile(*path));
}

// Starts from one combination that arms (reply, visible, compose row, unfocused, not editing) and
// then changes a single argument per check, so a failure points at one condition.
void armingChecks(Frame& frame) {
    auto arms = [](State state, bool visible, bool hasCompose, bool focused, bool editing) {
        return Surface::pasteArmEligible(state, visible, hasCompose, focused, editing);
    };
    frame.check("paste.arms-an-unfocused-row-on-an-open-surface", arms(State::reply, true, true, false, false));
    frame.check("paste.never-arms-a-dormant-surface", !arms(State::dormant, true, true, false, false));
    frame.check("paste.never-arms-a-hidden-surface", !arms(State::reply, false, true, false, false));
    frame.check("paste.never-arms-when-there-is-no-compose-row", !arms(State::reply, true, false, false, false));
    frame.check("paste.defers-to-appkit-when-the-row-already-has-focus", !arms(State::reply, true, true, true, false));
    frame.check("paste.never-steals-a-paste-from-the-open-draft-editor", !arms(State::reply, true, true, false, true));
    frame.check("paste.the-hint-nub-is-not-an-open-surface", !arms(State::hint, true, true, false, false));
    // The list is kept by hand: a new open state has to be added here to be covered. Dormant and
    // hint are left out because the checks above expect them not to arm.
    const State open[] = {State::listening, State::thinking, State::reply, State::error, State::notice, State::notif};
    frame.check("paste.every-open-state-may-arm",
                std::all_of(std::begin(open), std::end(open), [&](State s) { return arms(s, true, true, false, false); }));
}

// The arguments are, in order, whether the board has file URLs, a spoolable image and text. The
// expected precedence is the same order: files win over an image, an image over text, and three
// times false gives nothing.
void classificationChecks(Frame& frame) {
    frame.check("paste.a-file-url-attaches-rather-than-pasting-its-path", classifyPaste(true, false, true) == PasteKind::files);
    frame.check("paste.a-file-beats-the-image-bytes-that-came-with-it", classifyPaste(true, true, false) == PasteKind::files);
    frame.check("paste.bare-image-bytes-become-an-attachment", classifyPaste(false, true, false) == PasteKind::image);
    frame.check("paste.words-are-words", classifyPaste(false, false, true) == PasteKind::text);
    frame.check("paste.an-empty-pasteboard-does-nothing", classifyPaste(false, false, false) == PasteKind::nothing);
    // A flavour that cannot be spooled makes the image argument false, so this case comes down to
    // the same call as plain words.
    frame.check("paste.an-unspoolable-flavour-with-words-on-it-pastes-the-words",
                classifyPaste(false, false, true) == PasteKind::text);
}

// Each question clears and refills the shared board through flavors(), so an answer depends on its
// own list and not on the one before it. No path comes back, so there is nothing to remove.
void spoolableChecks(Frame& frame, const Surface& s, const PasteSamples& x) {
    auto spoolable = [&](const FlavourList& list) { return s.hasSpoolableImageFlavor(flavors(list, flavorsBoard())); };
    const std::string eps(postScriptType);
    frame.check("paste.png-bytes-are-spoolable", spoolable({{std::string(UniformType::png), x.redPng}}));
    frame.check("paste.tiff-bytes-are-spoolable", spoolable({{std::string(UniformType::tiff), x.redTiff}}));
    frame.check("paste.pdf-bytes-are-spoolable", spoolable({{std::string(UniformType::pdf), x.pdf}}));
    frame.check("paste.a-flavour-nothing-can-write-is-not-spoolable", !spoolable({{eps, x.postScript}}));
    // The PNG type is accepted above with real bytes; here the same type carries none, which shows
    // that the type alone is not enough.
    frame.check("paste.an-empty-flavour-is-not-spoolable", !spoolable({{std::string(UniformType::png), ""}}));
}

// Keeps the results of all five attempts until the end, because the naming check in the middle
// still needs the written files on disk.
void spoolingChecks(Frame& frame, Surface& s, const PasteSamples& x) {
    const auto png = spooled(s, {{std::string(UniformType::png), x.redPng}});
    frame.check("paste.png-spools-as-png", endsWith(png, ".png") && exists(png));
    const auto tiff = spooled(s, {{std::string(UniformType::tiff), x.redTiff}});
    frame.check("paste.tiff-spools-as-a-real-file", exists(tiff));
    const auto pdf = spooled(s, {{std::string(UniformType::pdf), x.pdfLine}});
    frame.check("paste.a-pdf-clipboard-spools-verbatim-instead-of-vanishing", endsWith(pdf, ".pdf") && exists(pdf));
    const auto eps = spooled(s, {{std::string(postScriptType), x.postScript}});
    frame.check("paste.an-unreadable-flavour-spools-nothing", !eps);
    const auto oversize = spooled(s, {{std::string(UniformType::png), x.oversize}});
    frame.check("paste.bytes-past-the-write-guard-are-never-written-to-disk", !oversize);

    // Only files that are really on disk are judged by name. The emptiness test below matters
    // because all_of is true for an empty list, so a run that wrote nothing would otherwise pass.
    std::vector<std::string> written;
    for (const auto& path : spoolPaths(png, tiff, pdf))
        if (exists(path)) written.push_back(path);
    frame.check("paste.a-spooled-file-is-named-so-the-sweep-can-find-it",
                !written.empty() && std::all_of(written.begin(), written.end(), [](const std::string& path) {
                    return platform::lastComponent(path).starts_with(Surface::spoolPrefix);
                }));
    // The two results expected to be absent are listed as well: if a refusal fails and a file does
    // get written, it is still cleaned up.
    for (const auto& path : {png, tiff, pdf, eps, oversize}) removeSpooled(path);
}

void formatChecks(Frame& frame, Surface& s, const PasteSamples& x) {
    struct Format {
        const char* label;
        std::string_view type;
        const char* extension;
        // A reference into the samples, which spares a copy of the bytes; the table must therefore
        // not outlive them.
        const std::string& sample;
    };
    const Format formats[] = {
        {"jpeg", UniformType::jpeg, "jpg", x.jpeg},  {"gif", UniformType::gif, "gif", x.gif},
        {"heic", UniformType::heic, "heic", x.heic}, {"webp", UniformType::webp, "webp", x.webp},
        {"bmp", UniformType::bmp, "bmp", x.bmp},
    };
    for (const auto& f : formats) {
        // makePasteSamples leaves a sample empty when its encoder gives no result. That format's
        // three checks are then not recorded, instead of failing for want of an encoder.
        if (f.sample.empty()) continue;
        const std::string name = std::string("paste.") + f.label;
        const FlavourList list = {{std::string(f.type), f.sample}};
        frame.check(name + "-bytes-are-spoolable", s.hasSpoolableImageFlavor(flavors(list, flavorsBoard())));
        const auto path = spooled(s, list);
        frame.check(name + "-spools-under-its-own-extension", endsWith(path, std::string(".") + f.extension) && exists(path));
        // fileBytes gives no value for a missing or unreadable file, and no value never equals a
        // string, so this fails in that case too.
        frame.check(name + "-is-written-verbatim-not-re-encoded", fileBytes(path) == f.sample);
        removeSpooled(path);
    }
}

// Every list here goes on the same flavours board, so a reference taken earlier shows the new
// contents after the next flavors() or spooled() call. Whatever a check needs from a board has to
// be read before the next list is set.
void originalChecks(Frame& frame, Surface& s, const PasteSamples& x) {
    const std::string jpegType(UniformType::jpeg);
    platform::Pasteboard& board = flavors({{jpegType, x.jpeg}}, flavorsBoard());
    // Only JPEG was put on the board, so TIFF data found here was derived by the pasteboard. None
    // at all counts as size 0, which fails the check below.
    const std::size_t tiffSize = board.data(UniformType::tiff).value_or("").size();
    // The margin of 10 keeps the two sizes from being confused: a 5,000-byte JPEG needs a TIFF
    // above 50,000 bytes. With an empty JPEG the limit would be 0 and any TIFF would pass, hence
    // the first condition.
    frame.check("paste.macos-really-does-synthesize-a-much-larger-tiff-beside-the-original",
                !x.jpeg.empty() && tiffSize > 10 * x.jpeg.size());
    const auto written = s.writePastedImage(board);
    const auto size = fileSize(written);
    frame.check("paste.a-jpeg-clipboard-attaches-the-jpeg-not-the-synthesized-tiff",
                size && *size == x.jpeg.size() && *size < tiffSize);
    removeSpooled(written);

    const std::string tiffType(UniformType::tiff);
    const std::string pngType(UniformType::png);
    // The TIFF is set first on purpose, here and in the PDF case. Taking the first entry of the
    // board would yield a TIFF, so the expected extension shows that the surface's own preference
    // decides.
    const auto overTiff = spooled(s, {{tiffType, x.tealTiff}, {jpegType, x.jpeg}});
    frame.check("paste.an-original-beats-the-tiff-on-the-same-board", endsWith(overTiff, ".jpg"));
    const auto vector = spooled(s, {{tiffType, x.tealTiff}, {std::string(UniformType::pdf), x.pdfLine}});
    frame.check("paste.a-pdf-page-is-kept-vector-rather-than-rasterised-through-tiff", endsWith(vector, ".pdf"));
    // PNG stands before JPEG both in this list and in the flavour table, so the oversize entry is
    // met first and has to be passed over to reach the JPEG.
    const auto behind = spooled(s, {{pngType, x.oversize}, {jpegType, x.jpeg}});
    frame.check("paste.an-oversize-flavour-is-skipped-so-a-smaller-one-behind-it-still-attaches", endsWith(behind, ".jpg"));
    for (const auto& path : {overTiff, vector, behind}) removeSpooled(path);

    platform::Pasteboard& huge = flavors({{pngType, x.oversize}}, flavorsBoard());
    // The two answers are meant to differ: the oversize PNG counts as a spoolable image, yet
    // writing it returns no path. Were the first answer false, classifyPaste would not see an
    // image and the refusal would go unnoticed.
    const bool hugeSpoolable = s.hasSpoolableImageFlavor(huge);
    const auto refused = s.writePastedImage(huge);
    frame.check("paste.an-oversize-image-is-still-an-image-so-the-refusal-is-visible", hugeSpoolable && !refused);
    frame.check("paste.and-that-oversize-clipboard-classifies-as-image-not-text",
                classifyPaste(!huge.fileUrls().empty(), hugeSpoolable, huge.string().has_value()) == PasteKind::image);
    removeSpooled(refused);

    const std::string words = "some words that came along with it";
    platform::Pasteboard& both = flavors({{jpegType, x.jpeg}, {std::string(UniformType::plainText), words}}, flavorsBoard());
    frame.check("paste.an-image-with-words-beside-it-still-attaches-the-image",
                s.hasSpoolableImageFlavor(both) && both.string() == words);
    const auto image = s.writePastedImage(both);
    frame.check("paste.and-that-image-is-still-the-original-bytes", fileBytes(image) == x.jpeg);
    removeSpooled(image);
    // Takes the JPEG and the words off the board, which would otherwise keep them after the last
    // check here.
    flavorsBoard().clearContents();
}

void tableChecks(Frame& frame) {
    const auto extensions = spoolableExtensions();
    // Compares order as well as content, since the order of the flavour table is the order of
    // preference. Adding, dropping or moving a flavour means changing this list too.
    frame.check("paste.the-flavour-table-emits-exactly-the-extensions-main-maps",
                extensions == std::vector<std::string>{"png", "jpg", "gif", "heic", "heif", "webp", "bmp", "pdf", "tiff"});
    frame.check("paste.tiff-is-last-because-it-is-the-one-macos-invents", !extensions.empty() && extensions.back() == "tiff");
}

// A folder of the sweep's own with a stale spool file, a young one and a
// stranger's: only the stale one may go.
bool sweepRemovesOnlyTheStale(double now) {
    // The folder name carries the time in milliseconds, for instance 12500 for a time of 12.5, so
    // separate runs get separate folders. If the folder cannot be made, the function returns
    // before anything else exists to clean up.
    const std::string dir = platform::joinPath(
        Surface::temporaryFolder(), "vesk-selftest-sweep-" + std::to_string(static_cast<std::int64_t>(std::trunc(now * 1000))));
    if (platform::makeFolder(dir, 0700) != 0) return false;
    const auto spool = Surface::spoolFolder(dir, true);
    const std::string prefix = Surface::spoolPrefix;
    const std::vector<std::string> names = {prefix + "old.png", prefix + "young.png", "not-ours.png"};
    // Carries success through the setup: after the first failure the later steps are skipped, but
    // control still reaches the removals below, and the result is false.
    bool made = spool.has_value();
    for (const auto& name : names) {
        if (!made) break;
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the file's status is read.
        std::ofstream(platform::joinPath(*spool, name), std::ios::binary) << "x";
        made = platform::statusOf(platform::joinPath(*spool, name)).ok();
    }
    // Dropping the fraction can only make the file older, by less than a second: 10000.9 − 4200 =
    // 5800.9 becomes 5800. Only the first file is set back; the others keep the time of their
    // creation.
    const auto past = static_cast<std::int64_t>(std::trunc(now - sweptAgeSec));
    if (made) made = platform::setTimes(platform::joinPath(*spool, names[0]), {past, 0}, {past, 0}) == 0;
    if (made) Surface::sweepPastedSpool(now, dir);
    std::vector<bool> left;
    // What survived is recorded before the cleanup, in the order of the names, so the expected
    // result reads: old gone, young kept, stranger's kept.
    for (const auto& name : names) left.push_back(spool && exists(platform::joinPath(*spool, name)));
    // Goes from the inside out, files first, then the spool folder, then its parent, because a
    // folder has to be empty to be removed. Files the sweep already took are tried again without
    // harm, as the results are ignored.
    if (spool) {
        for (const auto& name : names) static_cast<void>(platform::removeFile(platform::joinPath(*spool, name)));
        static_cast<void>(platform::removeFolder(*spool));
    }
    static_cast<void>(platform::removeFolder(dir));
    return made && left == std::vector<bool>{false, true, true};
}

void sweepChecks(Frame& frame) {
    const std::string prefix = Surface::spoolPrefix;
    // Together with the next check this pins the limit from both sides: an age of 3600 seconds is
    // still fresh, 3601 is stale.
    frame.check("paste.a-fresh-spool-file-is-never-swept",
                !Surface::spoolIsStale(prefix + "young.png", 5) && !Surface::spoolIsStale(prefix + "young.png", 3600));
    frame.check("paste.an-hour-old-spool-file-is-swept", Surface::spoolIsStale(prefix + "123.png", 3601));
    frame.check("paste.the-sweep-never-touches-a-file-we-did-not-write",
                !Surface::spoolIsStale("someone-elses.png", sweptAgeSec) &&
                    !Surface::spoolIsStale("screenshot.png", sweptAgeSec));
    // Needs the real clock, because the files made for it get their times from the system and the
    // sweep is handed this same time to compare with.
    frame.check("paste.the-sweep-removes-the-stale-spool-and-nothing-else",
                sweepRemovesOnlyTheStale(platform::RealClock().now()));
}

void droppedAndShortcutChecks(Frame& frame) {
    const auto nine = numberedDropUrls(9);
    const auto six = Surface::droppedPaths(nine);
    // Starts false unless exactly six paths came back, in which case the loop is skipped;
    // otherwise it stops at the first mismatch. Of nine files the first six must remain, /tmp/f0
    // to /tmp/f5, in their original order.
    bool inOrder = six.size() == 6;
    for (std::size_t i = 0; inOrder && i < six.size(); ++i) inOrder = six[i] == "/tmp/f" + std::to_string(i);
    frame.check("paste.no-more-than-six-files-ever-reach-the-wire", inOrder);
    frame.check("paste.a-short-selection-is-passed-through-whole",
                Surface::droppedPaths({platform::fileUrlFromPath("/tmp/a")}) == std::vector<std::string>{"/tmp/a"});
    const unsigned command = platform::ModifierFlags::command;
    frame.check("paste.the-four-editing-shortcuts-are-exactly-what-they-were",
                NotchWindow::editingSelector(command, "c") == "copy:" && NotchWindow::editingSelector(command, "x") == "cut:" &&
                    NotchWindow::editingSelector(command, "v") == "paste:" &&
                    NotchWindow::editingSelector(command, "a") == "selectAll:");
}

} // namespace

// Runs the sections in turn on one live surface and one set of samples. The samples are built
// once, as they include encoded pictures and a string larger than the write guard.
void pasteChecks(Frame& frame) {
    Surface& s = pearlSurface(liveFixtures(frame));
    // The spool folder is the surface's own; one this run had to make goes again once empty.
    const bool hadSpool = Surface::spoolFolder(Surface::temporaryFolder(), false).has_value();
    const PasteSamples samples = makePasteSamples();
    armingChecks(frame);
    classificationChecks(frame);
    spoolableChecks(frame, s, samples);
    spoolingChecks(frame, s, samples);
    formatChecks(frame, s, samples);
    originalChecks(frame, s, samples);
    tableChecks(frame);
    sweepChecks(frame);
    droppedAndShortcutChecks(frame);
    flavorsBoard().clearContents();
    // A spool folder that was there before the run is left alone. Otherwise its path is looked up
    // again, since the checks may have made it meanwhile; a folder that still holds files stays,
    // and the failed removal is ignored.
    if (!hadSpool) {
        if (auto spool = Surface::spoolFolder(Surface::temporaryFolder(), false))
            static_cast<void>(platform::removeFolder(*spool));
    }
}

} // namespace notch::selfcheck
