startSecurity("wep_key_len");
