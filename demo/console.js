// The demo console: a control for every command the shell understands, and a view of every call
// the shell makes into the page.

// Verb, then the arguments with their default values.
var COMMANDS = [
  ['resize', ['width', '800'], ['height', '600']],
  ['setwndrect', ['width', '1000'], ['height', '700']],
  ['setwndtitle', ['title', 'Agent desk &amp; chat']],
  ['settraytitle', ['tip', 'Corvane: 3 chats waiting']],
  ['normal'],
  ['min'],
  ['close'],
  ['closewnd'],
  ['exit'],
  ['quit'],
  ['flashicon'],
  ['popwnd'],
  ['seticon', ['style', 'gray']],
  ['balloon', ['title', 'New chat'], ['text', 'A customer is waiting']],
  ['telecontrol', ['access code', '123456']],
  ['hotkey', ['pop-up letter', 'Z'], ['capture letter', 'A']],
  // The capture control's values: a tag handed back with the image, the region as WxH+X+Y
  // (empty for the whole screen), the largest width, the delay in ms, and whether a failed
  // capture is reported too.
  ['snapshot', ['tag', 'demo'], ['region (WxH+X+Y)', ''], ['max width', '480'], ['delay', '0'],
   ['report failure', 'true']],
];

function $(id) { return document.getElementById(id); }

function now() { return new Date().toLocaleTimeString(); }

// Each command goes through a hidden frame of its own: several location.href assignments in one
// script task reach the shell as the last one only, while every frame's navigation arrives, in
// order. The frame is removed once the shell has cancelled its navigation.
function sendThroughFrame(text) {
  var frame = document.createElement('iframe');
  frame.style.display = 'none';
  frame.src = '[CMD]' + text;
  document.body.appendChild(frame);
  setTimeout(function() { frame.remove(); }, 1000);
}

function send(text) {
  var go = function() {
    $('sent').textContent = now() + ' sent [CMD]' + text;
    sendThroughFrame(text);
  };
  if ($('delay').checked) {
    $('sent').textContent = 'sending [CMD]' + text + ' in 3 s...';
    setTimeout(go, 3000);
  } else {
    go();
  }
}

function buildControls() {
  var table = $('commands');
  COMMANDS.forEach(function(cmd) {
    var row = table.insertRow();
    var cell = row.insertCell();
    var button = document.createElement('button');
    button.textContent = cmd[0];
    button.id = 'cmd-' + cmd[0];
    cell.appendChild(button);
    var inputs = cmd.slice(1).map(function(arg) {
      var input = document.createElement('input');
      input.placeholder = arg[0];
      input.title = arg[0];
      input.value = arg[1];
      input.id = 'arg-' + cmd[0] + '-' + arg[0].split(' ')[0];
      row.insertCell().appendChild(input);
      return input;
    });
    button.onclick = function() {
      send([cmd[0]].concat(inputs.map(function(i) { return i.value; })).join(','));
    };
  });
}

// The four functions the shell calls.
var idleHistory = [];
function setIdleTime(ms) {
  $('idle').textContent = ms + ' ms idle (' + now() + ')';
  idleHistory.push(ms);
  $('idle-history').textContent = idleHistory.slice(-6).join(', ');
}

var insertCount = 0;
function insert_snapshot2() {
  insertCount++;
  $('inserts').textContent = insertCount + ' request(s), last at ' + now();
}

function getSnapshotParam(a, b, c) {
  var texts = [a, b, c];
  var image = texts.filter(function(t) { return /^data:image\/png[;,]/.test(t); })[0];
  $('snapshot').textContent = now() + ': ' + texts.map(function(t) {
    return t.length > 40 ? JSON.stringify(t.slice(0, 40)) + '... (' + t.length + ' chars)'
                         : JSON.stringify(t);
  }).join(', ');
  $('capture').src = image || '';
}

function logout(arg) {
  $('logout').textContent = 'logout(' + JSON.stringify(arg) + ') at ' + now();
}

// A short unattended tour (console.html?tour=1), used when the demo runs without a display.
function tour() {
  var steps = [
    'resize,1000,720',
    'setwndtitle,Corvane demo tour',
    'settraytitle,Corvane: the tour is running',
    'balloon,Corvane demo,This balloon came from the console page',
    'snapshot,' + COMMANDS[16].slice(1).map(function(a) { return a[1]; }).join(','),
  ];
  steps.forEach(function(step, i) {
    setTimeout(function() { send(step); }, 800 * (i + 1));
  });
  // Done once the capture is in (or after a while without one).
  var waited = 0;
  var timer = setInterval(function() {
    waited += 250;
    if ($('capture').src.indexOf('data:') === 0 || waited > 15000) {
      clearInterval(timer);
      new Image().src = 'tour-done.txt?captured=' + ($('capture').src.indexOf('data:') === 0);
    }
  }, 250);
}

buildControls();
if (/[?&]tour=1/.test(location.search)) tour();
