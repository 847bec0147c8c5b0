"""Builds the management interface from its sources: pages, texts, styles, scripts, images."""
