#!/usr/bin/python3
"""Writes the small models the speech tests use; nothing is downloaded.

--ggml PATH          a Whisper model without tensors: whisper.cpp loads it as an
                     empty model and decodes silence to no text.
--segmentation PATH  a speaker segmentation model in the pyannote form sherpa-onnx
                     reads: frames whose energy passes a threshold are speech, and
                     a pitch test tells a low voice from a high one.
--embedding PATH     a speaker embedding model in the wespeaker form sherpa-onnx
                     reads: the balance between low and higher mel bands turned
                     into an angle, so a low and a high voice point apart.

Run with /usr/bin/python3, which sees Debian's python3-onnx and python3-numpy.
"""
import argparse
import struct
import sys


def gpt2_byte_order():
    first = list(range(ord("!"), ord("~") + 1)) + list(range(ord("¡"), ord("¬") + 1)) + list(range(ord("®"), ord("ÿ") + 1))
    return first + [b for b in range(256) if b not in first]


def write_ggml(path):
    hparams = [51865, 1500, 64, 1, 1, 448, 64, 1, 1, 80, 1]  # vocab, audio ctx/state/head/layer, text ctx/state/head/layer, mels, ftype
    with open(path, "wb") as out:
        out.write(struct.pack("<I", 0x67676D6C))
        out.write(struct.pack("<11i", *hparams))
        mels, ffts = 80, 201
        out.write(struct.pack("<2i", mels, ffts))
        out.write(bytes(4 * mels * ffts))
        order = gpt2_byte_order()
        out.write(struct.pack("<i", len(order)))
        for byte in order:
            out.write(struct.pack("<i", 1) + bytes([byte]))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--ggml")
    parser.add_argument("--segmentation")
    parser.add_argument("--embedding")
    args = parser.parse_args()
    if args.ggml:
        write_ggml(args.ggml)
    if args.segmentation or args.embedding:
        import onnx_models
        if args.segmentation:
            onnx_models.write_segmentation(args.segmentation)
        if args.embedding:
            onnx_models.write_embedding(args.embedding)


if __name__ == "__main__":
    sys.exit(main())
