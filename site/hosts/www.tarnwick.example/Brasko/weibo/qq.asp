<!DOCTYPE html>
<html lang="zh-CN">
<head>
<meta charset="utf-8">
<title>Velmora乐团 官方腾讯微博</title>
<style>
  body { margin: 0; font-family: "Noto Sans CJK SC", "WenQuanYi Micro Hei", sans-serif; background: #eef0f3; color: #333; }
  header { background: #1f8ecb; color: #fff; padding: 18px 32px; font-size: 22px; }
  .post { background: #fff; margin: 14px 32px; padding: 12px 18px; border-radius: 6px; }
  .when { color: #999; font-size: 12px; }
</style>
</head>
<body>
<header>Velmora乐团 · 官方腾讯微博</header>
<div class="post"><p>新歌《雾港》MV今晚首播，客户端里就能看到！</p><div class="when">3月2日 20:00</div></div>
<div class="post"><p>排练室的一个下午，谢谢大家一直以来的陪伴。</p><div class="when">2月27日 16:41</div></div>
<div class="post"><p>春季巡演第一站门票明天中午开售。</p><div class="when">2月20日 12:00</div></div>
</body>
</html>
