// The two kinds of filter are two pages.
const FILTER_PAGES = ["adv_filters.html", "adv_filters_mac.html"];
for (const kind of all("[name=filters]")) kind.onchange = () => location.assign(FILTER_PAGES[kind.value]);
