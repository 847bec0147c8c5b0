manageScheduledRules("enable name ip protocol priPort1 pubPort1", {name: ""}, 20);
