#include "tools/media-pause/NowPlayingScript.h"

namespace tools {

// The media framework is private, so it is loaded inside the runner's process rather
// than in ours; a missing framework or class is an answer, not a crash.
const char* const nowPlayingScript = R"JXA(ObjC.import('Foundation');
function run(argv) {
  var mode = (argv.length > 0 && argv[0]) ? String(argv[0]) : 'read';
  var timeout = argv.length > 1 ? Number(argv[1]) : 0;
  if (!(timeout >= 0)) timeout = 0;
  var start = Date.now();
  var bundle = $.NSBundle.bundleWithPath('/System/Library/PrivateFrameworks/MediaRemote.framework/');
  if (!bundle || bundle.isNil() || !bundle.load) return JSON.stringify({ok: false, reason: 'no_framework'});
  var cls = $.NSClassFromString('MRNowPlayingRequest');
  if (!cls || cls.isNil()) return JSON.stringify({ok: false, reason: 'no_class'});
  function text(v) {
    try { var s = ObjC.unwrap(v); return (typeof s === 'string' && s.length > 0) ? s : null; } catch (e) { return null; }
  }
  function reading() {
    var r = {playing: false, app: null, pid: 0};
    try { var p = ObjC.unwrap(cls.localIsPlaying); r.playing = (p === true || p === 1); } catch (e) {}
    try {
      var path = cls.localNowPlayingPlayerPath;
      if (path && !path.isNil()) {
        var client = path.client;
        if (client && !client.isNil()) {
          r.app = text(client.parentApplicationBundleIdentifier) || text(client.bundleIdentifier);
          var pid = ObjC.unwrap(client.processIdentifier);
          r.pid = (typeof pid === 'number') ? pid : 0;
        }
      }
    } catch (e) {}
    return r;
  }
  var last = reading();
  if (mode !== 'read') {
    while (Date.now() - start < timeout) {
      if (mode === 'until-paused' && !last.playing) break;
      if (mode === 'until-playing' && last.playing) break;
      delay(0.1);
      last = reading();
    }
  }
  last.ok = true;
  last.ms = Date.now() - start;
  return JSON.stringify(last);
}
)JXA";

} // namespace tools
