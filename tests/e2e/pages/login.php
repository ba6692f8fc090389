<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>e2e login</title></head>
<body><h1>e2e login</h1><script src="/reporter.js"></script></body></html>
