"""What stands on each page. Field and marker names are those of the router's variable tables."""
