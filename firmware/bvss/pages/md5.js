// The MD5 digest (RFC 1321) of a text's UTF-8 bytes, as 32 lower-case hexadecimal digits.
function calcMD5(text) {
    const rounds = [
        {mix: (b, c, d) => (b & c) | (~b & d), word: i => i, shifts: [7, 12, 17, 22]},
        {mix: (b, c, d) => (b & d) | (c & ~d), word: i => 5 * i + 1, shifts: [5, 9, 14, 20]},
        {mix: (b, c, d) => b ^ c ^ d, word: i => 3 * i + 5, shifts: [4, 11, 16, 23]},
        {mix: (b, c, d) => c ^ (b | ~d), word: i => 7 * i, shifts: [6, 10, 15, 21]},
    ];

    // Whole blocks of 64 bytes: the text, a one bit, zeros, and the text's length in bits.
    const bytes = new TextEncoder().encode(text);
    const padded = new Uint8Array(Math.ceil((bytes.length + 9) / 64) * 64);
    const message = new DataView(padded.buffer);
    padded.set(bytes);
    padded[bytes.length] = 0x80;
    message.setBigUint64(padded.length - 8, BigInt(bytes.length * 8), true);

    let state = [0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476];
    for (let block = 0; block < padded.length; block += 64) {
        let [a, b, c, d] = state;
        for (let i = 0; i < 64; i++) {
            const {mix, word, shifts} = rounds[i >> 4];
            const sine = Math.floor(Math.abs(Math.sin(i + 1)) * 2 ** 32);
            const sum = a + mix(b, c, d) + sine + message.getUint32(block + 4 * (word(i) % 16), true);
            const shift = shifts[i % 4];
            [a, b, c, d] = [d, (b + ((sum << shift) | (sum >>> (32 - shift)))) | 0, b, c];
        }
        state = [a, b, c, d].map((value, n) => (value + state[n]) | 0);
    }

    const digest = state.flatMap(value => [0, 8, 16, 24].map(shift => (value >>> shift) & 0xff));
    return digest.map(byte => byte.toString(16).padStart(2, "0")).join("");
}
