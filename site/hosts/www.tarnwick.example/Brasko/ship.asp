<!DOCTYPE html>
<html lang="zh-CN">
<head>
<meta charset="utf-8">
<title>Velmora乐团官方MV全集</title>
<style>
  html, body { margin: 0; padding: 0; }
  body { overflow-x: hidden; background: #1d1a22; color: #eee;
         font-family: "Noto Sans CJK SC", "WenQuanYi Micro Hei", sans-serif; font-size: 13px; }
  h1 { margin: 0; padding: 12px 20px 6px; font-size: 18px; color: #ffcf8a; }
  h1 small { color: #9a93a6; font-size: 12px; margin-left: 8px; }
  .grid { display: grid; grid-template-columns: repeat(4, 190px); gap: 14px 16px; padding: 6px 20px 16px; }
  .video { text-decoration: none; color: inherit; }
  .thumb { position: relative; width: 190px; height: 107px; border-radius: 4px; overflow: hidden; }
  .thumb::after { content: ""; position: absolute; left: 80px; top: 36px; border-style: solid;
                  border-width: 18px 0 18px 30px; border-color: transparent transparent transparent rgba(255,255,255,0.85); }
  .t1 { background: linear-gradient(135deg, #3a6073, #16222a); }
  .t2 { background: linear-gradient(135deg, #c06c84, #355c7d); }
  .t3 { background: linear-gradient(135deg, #f8b500, #b44c2a); }
  .t4 { background: linear-gradient(135deg, #2c5364, #0f2027); }
  .t5 { background: linear-gradient(135deg, #8e9eab, #4b6a7a); }
  .t6 { background: linear-gradient(135deg, #614385, #516395); }
  .title { margin-top: 5px; white-space: nowrap; overflow: hidden; text-overflow: ellipsis; }
  .meta { color: #8d8798; font-size: 12px; }
</style>
</head>
<body>
<h1>Velmora乐团 官方MV全集<small>共 12 首</small></h1>
<div class="grid">
  <a class="video" href="#v1"><div class="thumb t1"></div><div class="title">雾港</div><div class="meta">04:12</div></a>
  <a class="video" href="#v2"><div class="thumb t2"></div><div class="title">北方的灯塔</div><div class="meta">03:58</div></a>
  <a class="video" href="#v3"><div class="thumb t3"></div><div class="title">夏夜航线</div><div class="meta">04:35</div></a>
  <a class="video" href="#v4"><div class="thumb t4"></div><div class="title">潮汐之间</div><div class="meta">05:01</div></a>
  <a class="video" href="#v5"><div class="thumb t5"></div><div class="title">远行的信</div><div class="meta">03:47</div></a>
  <a class="video" href="#v6"><div class="thumb t6"></div><div class="title">白色回声</div><div class="meta">04:20</div></a>
  <a class="video" href="#v7"><div class="thumb t1"></div><div class="title">星河渡口</div><div class="meta">04:03</div></a>
  <a class="video" href="#v8"><div class="thumb t2"></div><div class="title">无名的街</div><div class="meta">03:36</div></a>
  <a class="video" href="#v9"><div class="thumb t3"></div><div class="title">风起时（现场版）</div><div class="meta">05:44</div></a>
  <a class="video" href="#v10"><div class="thumb t4"></div><div class="title">旧唱片</div><div class="meta">04:09</div></a>
  <a class="video" href="#v11"><div class="thumb t5"></div><div class="title">晨光列车</div><div class="meta">03:51</div></a>
  <a class="video" href="#v12"><div class="thumb t6"></div><div class="title">慢慢</div><div class="meta">04:27</div></a>
</div>
<script>
  // Tests watch for this title to know the page has loaded; the request for
  // /__loaded tells the stand-in site, so benchmarks time every browser alike.
  window.addEventListener("load", function () {
    document.title = "ship-loaded";
    fetch("/__loaded", { cache: "no-store" }).catch(function () {});
  });
</script>
</body>
</html>
