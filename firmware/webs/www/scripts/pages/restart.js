translatePage();
const onward = byId("onward");
const newAddress = recallOnce("newAddress");
if (newAddress) onward.hostname = newAddress;
const leave = () => location.replace(onward.href);
returnOnceBack(leave);
countDown(leave);
