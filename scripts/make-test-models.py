#!/usr/bin/python3
"""Writes the small models the speech tests use; nothing is downloaded.

--ggml PATH          a Whisper model without tensors: whisper.cpp loads it as an
                     empty model and decodes silence to no text.
--ggml-base PATH     the same with the layer sizes of Whisper "base": its weights
                     are all zero, but each decode costs about what base's does,
                     which is what the benchmarks need.
--segmentation PATH  a speaker segmentation model in the pyannote form sherpa-onnx
                     reads: one-second windows, and frames whose energy passes a
                     threshold are speech of one local speaker.
--bare PATH          the segmentation model without any metadata: valid ONNX
                     that sherpa-onnx cannot use.
--embedding PATH     a speaker embedding model in the wespeaker form sherpa-onnx
                     reads: the balance of mel energy below 170 Hz against 200 to
                     300 Hz, turned into an angle, so that a low voice (espeak-ng
                     "en") and a high one ("en+f3") point well apart.

Run with /usr/bin/python3, which sees Debian's python3-onnx and python3-numpy.
"""
import argparse
import struct
import sys


def gpt2_byte_order():
    first = list(range(ord("!"), ord("~") + 1)) + list(range(ord("¡"), ord("¬") + 1)) + list(range(ord("®"), ord("ÿ") + 1))
    return first + [b for b in range(256) if b not in first]


def write_ggml(path, state=64, heads=1, layers=1):
    hparams = [51865, 1500, state, heads, layers, 448, state, heads, layers, 80, 1]  # vocab, audio ctx/state/head/layer, text ctx/state/head/layer, mels, ftype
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


WINDOW = 16000       # one second at 16 kHz
FRAME = 400          # 25 ms of samples per frame
HOP = 160            # 10 ms between frames
SPEECH_ENERGY = 1e-5 # mean square of a frame above which it is speech
DIM = 8


def save(graph, path, metadata):
    """Writes the model; no metadata at all when `metadata` is None."""
    import onnx
    model = onnx.helper.make_model(graph, opset_imports=[onnx.helper.make_opsetid("", 13)], producer_name="vesk-test-models")
    model.ir_version = 7
    if metadata is not None:
        onnx.helper.set_model_props(model, metadata)
    onnx.checker.check_model(model)
    onnx.save(model, path)


def write_segmentation(path, with_metadata=True):
    import numpy as np
    from onnx import TensorProto, helper, numpy_helper
    frames = WINDOW // HOP
    pad = ((frames - 1) * HOP + FRAME - WINDOW) // 2
    constants = [
        numpy_helper.from_array(np.full((1, 1, FRAME), 1.0 / FRAME, dtype=np.float32), "mean_kernel"),
        numpy_helper.from_array(np.array(1e-12, dtype=np.float32), "tiny"),
        numpy_helper.from_array(np.array(np.log(SPEECH_ENERGY), dtype=np.float32), "threshold"),
        numpy_helper.from_array(np.array(4.0, dtype=np.float32), "gain"),
    ]
    nodes = [
        helper.make_node("Mul", ["x", "x"], ["power"]),
        helper.make_node("Conv", ["power", "mean_kernel"], ["energy"], strides=[HOP], pads=[pad, pad]),
        helper.make_node("Add", ["energy", "tiny"], ["energy_safe"]),
        helper.make_node("Log", ["energy_safe"], ["log_energy"]),
        helper.make_node("Sub", ["log_energy", "threshold"], ["margin"]),
        helper.make_node("Mul", ["margin", "gain"], ["speech"]),
        helper.make_node("Sub", ["speech", "speech"], ["silence"]),
        helper.make_node("Concat", ["silence", "speech"], ["classes"], axis=1),
        helper.make_node("Transpose", ["classes"], ["y"], perm=[0, 2, 1]),
    ]
    graph = helper.make_graph(
        nodes, "segmentation",
        [helper.make_tensor_value_info("x", TensorProto.FLOAT, ["N", 1, WINDOW])],
        [helper.make_tensor_value_info("y", TensorProto.FLOAT, ["N", frames, 2])],
        constants)
    save(graph, path, None if not with_metadata else {
        "model_type": "pyannote-segmentation-3.0", "version": "1", "model_author": "vesk tests",
        "sample_rate": "16000", "window_size": str(WINDOW), "receptive_field_size": str(FRAME),
        "receptive_field_shift": str(HOP), "num_speakers": "1", "powerset_max_classes": "1", "num_classes": "2",
    })


def mel_bins_between(low_hz, high_hz, bins=80, floor_hz=20.0, ceiling_hz=7600.0):
    import numpy as np
    mel = lambda hz: 1127.0 * np.log(1.0 + hz / 700.0)
    edges = np.linspace(mel(floor_hz), mel(ceiling_hz), bins + 2)
    centres = 700.0 * (np.exp(edges[1:-1] / 1127.0) - 1.0)
    return ((centres >= low_hz) & (centres <= high_hz)).astype(np.float32).reshape(bins, 1)


def write_embedding(path):
    import numpy as np
    from onnx import TensorProto, helper, numpy_helper
    constants = [
        numpy_helper.from_array(mel_bins_between(50, 170), "low_band"),
        numpy_helper.from_array(mel_bins_between(200, 300), "high_band"),
        numpy_helper.from_array(np.array([1, 2], dtype=np.int64), "frame_and_band_axes"),
        numpy_helper.from_array(np.array([1], dtype=np.int64), "column_axis"),
        numpy_helper.from_array(np.array(1e-6, dtype=np.float32), "tiny"),
        numpy_helper.from_array(np.array(2.8, dtype=np.float32), "centre"),
        numpy_helper.from_array(np.array(np.pi / 2, dtype=np.float32), "quarter_turn"),
    ]
    nodes = [helper.make_node("Exp", ["x"], ["mel_energy"])]
    for band in ("low_band", "high_band"):
        nodes += [
            helper.make_node("MatMul", ["mel_energy", band], [band + "_frames"]),
            helper.make_node("ReduceSum", [band + "_frames", "frame_and_band_axes"], [band + "_sum"], keepdims=0),
            helper.make_node("Add", [band + "_sum", "tiny"], [band + "_safe"]),
            helper.make_node("Log", [band + "_safe"], [band + "_log"]),
        ]
    nodes += [
        helper.make_node("Sub", ["low_band_log", "high_band_log"], ["balance"]),
        helper.make_node("Add", ["balance", "centre"], ["centred"]),
        helper.make_node("Atan", ["centred"], ["bent"]),
        helper.make_node("Add", ["bent", "quarter_turn"], ["angle"]),
        helper.make_node("Cos", ["angle"], ["cos"]),
        helper.make_node("Sin", ["angle"], ["sin"]),
        helper.make_node("Unsqueeze", ["cos", "column_axis"], ["cos_column"]),
        helper.make_node("Unsqueeze", ["sin", "column_axis"], ["sin_column"]),
        helper.make_node("Sub", ["cos_column", "cos_column"], ["zero_column"]),
        helper.make_node("Concat", ["cos_column", "sin_column"] + ["zero_column"] * (DIM - 2), ["embedding"], axis=1),
    ]
    graph = helper.make_graph(
        nodes, "embedding",
        [helper.make_tensor_value_info("x", TensorProto.FLOAT, ["N", "T", 80])],
        [helper.make_tensor_value_info("embedding", TensorProto.FLOAT, ["N", DIM])],
        constants)
    save(graph, path, {
        "framework": "wespeaker", "output_dim": str(DIM), "sample_rate": "16000",
        "normalize_samples": "0", "language": "English", "comment": "vesk test model",
    })


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--ggml")
    parser.add_argument("--ggml-base")
    parser.add_argument("--segmentation")
    parser.add_argument("--embedding")
    parser.add_argument("--bare")
    args = parser.parse_args()
    if args.ggml:
        write_ggml(args.ggml)
    if args.ggml_base:
        write_ggml(args.ggml_base, state=512, heads=8, layers=6)
    if args.segmentation:
        write_segmentation(args.segmentation)
    if args.embedding:
        write_embedding(args.embedding)
    if args.bare:
        write_segmentation(args.bare, with_metadata=False)


if __name__ == "__main__":
    sys.exit(main())
