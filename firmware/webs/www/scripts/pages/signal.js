const REFRESH_MS = 30000;
if (!(level >= 0 && level <= 10)) level = 0;
document.images[0].src = `signal_${level}.jpg`;
document.querySelector("span").textContent = `${level}/10`;
setTimeout(() => location.reload(), REFRESH_MS);
