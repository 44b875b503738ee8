#!/usr/bin/env python3
"""Writes the command tests' damaged inputs into DIR/qorvel-tests from the samples in DIR/samples: text.bmp (a BMP
name holding text), notes.txt (a name neither .bmp nor .gif), cut.gif (rings.gif cut inside its image data),
cut.bmp (sunset.bmp cut inside its pixel rows). Usage: make_damaged.py DIR"""
import os
import sys

out = os.path.join(sys.argv[1], "qorvel-tests")
samples = os.path.join(sys.argv[1], "samples")
os.makedirs(out, exist_ok=True)
files = {
    "text.bmp": b"this is no picture\n",
    "notes.txt": b"this is no picture either\n",
    "cut.gif": open(os.path.join(samples, "rings.gif"), "rb").read()[:1200],
    "cut.bmp": open(os.path.join(samples, "sunset.bmp"), "rb").read()[:4000],
}
for name, data in files.items():
    with open(os.path.join(out, name), "wb") as f:
        f.write(data)
