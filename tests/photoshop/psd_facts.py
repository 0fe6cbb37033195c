# Prints what psd-tools reads of a Photoshop file, one fact per line, for the fixture tests:
# "document W H DEPTH MODE COUNT", then "layer LEFT TOP RIGHT BOTTOM NAME" per layer, bottom first.
# ImageMagick 6.9 writes the blend key "norm" backwards; a copy with it put right is read.
import io
import sys

from psd_tools import PSDImage

data = open(sys.argv[1], "rb").read().replace(b"8BIMmron", b"8BIMnorm")
psd = PSDImage.open(io.BytesIO(data))
layers = list(psd.descendants())
print("document", psd.width, psd.height, psd.depth, int(psd.color_mode), len(layers))
for layer in layers:
    left, top, right, bottom = layer.bbox
    print("layer", left, top, right, bottom, layer.name)
