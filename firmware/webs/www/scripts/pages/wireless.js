followAutomaticChannel();
startSecurity("wep_key_len", "wep_key_type");
