var pageToken = String(Math.random()).slice(2);

// Reports every call the shell makes into the page to the test server, and runs the scripts the
// test server hands out, so a test can drive the page the way the console does.
function report(fn, args) {
  var x = new XMLHttpRequest();
  // Synchronous, so a report sent just before the program ends still arrives.
  x.open('POST', '/report', false);
  x.setRequestHeader('Content-Type', 'application/json');
  try {
    x.send(JSON.stringify({fn: fn, args: args, href: location.href, page: pageToken}));
  } catch (e) {
  }
}

function setIdleTime(ms) { report('setIdleTime', [ms]); }
function logout(arg) { report('logout', [arg]); }
function getSnapshotParam(a, b, c) { report('getSnapshotParam', [a, b, c]); }
function insert_snapshot2() { report('insert_snapshot2', []); }

report('loaded', [document.title]);

(function poll() {
  fetch('/poll?page=' + pageToken, {cache: 'no-store'})
      .then(function(r) { return r.text(); })
      .then(function(script) {
        if (script) {
          try {
            (new Function(script))();
            report('ran', [script]);
          } catch (e) {
            report('error', [String(e)]);
          }
        }
        setTimeout(poll, 0);
      })
      .catch(function() { setTimeout(poll, 200); });
})();
