translatePage();
const onward = byId("onward");
const newAddress = recallOnce("newAddress");
if (newAddress) onward.hostname = newAddress;
offerLinkOnceBack(3000);
countDown(() => location.replace(onward.href));
