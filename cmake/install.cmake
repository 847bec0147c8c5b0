# Where the firmware lives in the router's root file system.
install(TARGETS webs priority ruletimer usbwatch DESTINATION bin)
install(TARGETS wardproxy bvdpd DESTINATION bin/bvss)
install(TARGETS bvcfg bvClientInfo bvIniParser DESTINATION lib)
