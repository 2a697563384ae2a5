"""Painting, synthesis and file writers behind tools/generate_assets.py.

Every module here is deterministic: the same inputs, fonts and tools give the
same bytes, so a second run of the generator reproduces the committed files.
"""
