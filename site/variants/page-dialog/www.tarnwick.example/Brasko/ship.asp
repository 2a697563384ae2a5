<!DOCTYPE html>
<html lang="zh-CN">
<head>
<meta charset="utf-8">
<title>Velmora乐团官方MV全集</title>
</head>
<body>
<h1>Velmora乐团 官方MV全集</h1>
<script>
  alert("欢迎光临 Velmora乐团 官方MV全集");
  // Reached only once the dialog has been answered.
  fetch("/Brasko/answered.txt");
</script>
</body>
</html>
