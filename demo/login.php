<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<title>Corvane demo: sign in</title>
<link rel="stylesheet" href="demo.css">
</head>
<body class="login">
<form class="card" action="console.html" method="get">
  <h1>Corvane demo console</h1>
  <p>This is the start page. Closing the window here ends the shell; once you are in the console,
     closing hides the window to the tray instead.</p>
  <label>Agent <input name="agent" value="demo" autocomplete="off"></label>
  <button type="submit" id="signin">Sign in</button>
</form>
</body>
</html>
