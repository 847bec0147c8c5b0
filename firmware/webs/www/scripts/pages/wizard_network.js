followAutomaticChannel();
