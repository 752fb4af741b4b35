import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { gif, jpeg, png, pngHeader, SVG, webpExtended, webpLossless, webpLossy } from './image-fixtures.mjs';
import { loadSource } from './src-module.mjs';

const { probeImage, ImageError } = loadSource('media/images');

describe('image sniffing', () => {
  it('reads type and size from each accepted header', () => {
    const cases = [
      ['png', png(3, 2), 'png', 'png', 3, 2],
      ['png header only', pngHeader(7000, 5000), 'png', 'png', 7000, 5000],
      ['baseline jpeg', jpeg(640, 480), 'jpeg', 'jpg', 640, 480],
      ['progressive jpeg behind fill bytes', jpeg(1024, 77, { sof: 0xc2, fill: 3 }), 'jpeg', 'jpg', 1024, 77],
      ['lossy webp', webpLossy(300, 200), 'webp', 'webp', 300, 200],
      ['lossless webp', webpLossless(16383, 1), 'webp', 'webp', 16383, 1],
      ['extended webp', webpExtended(9000, 11000), 'webp', 'webp', 9000, 11000],
      ['gif', gif(65535, 3), 'gif', 'gif', 65535, 3],
    ];
    for (const [label, bytes, type, ext, width, height] of cases) {
      const info = probeImage(bytes);
      assert.deepEqual(
        { type: info.type, ext: info.ext, width: info.width, height: info.height },
        { type, ext, width, height },
        label,
      );
      assert.match(info.mime, /^image\//, label);
    }
  });

  it('refuses what is not an accepted image, truncated headers and impossible sizes', () => {
    const notImage = /not a PNG, JPEG, WebP or GIF image/;
    const truncated = /truncated or its header is damaged/;
    const cases = [
      ['empty', Buffer.alloc(0), notImage],
      ['text', Buffer.from('hello, this is not a picture'), notImage],
      ['svg', SVG, notImage],
      ['bmp', Buffer.from('BM\x3a\0\0\0\0\0\0\0\x36\0\0\0', 'latin1'), notImage],
      ['riff that is not webp', Buffer.from('RIFF\0\0\0\0WAVEfmt ', 'latin1'), notImage],
      ['webp with unknown chunk', Buffer.concat([webpLossy(2, 2).subarray(0, 12), Buffer.from('ALPH'), Buffer.alloc(20)]), notImage],
      ['png signature only', png(3, 2).subarray(0, 8), truncated],
      ['png cut in IHDR', png(3, 2).subarray(0, 20), truncated],
      ['png whose first chunk is not IHDR', Buffer.concat([png(1, 1).subarray(0, 12), Buffer.from('IDAT'), Buffer.alloc(8)]), truncated],
      ['jpeg cut before the frame', jpeg(10, 10).subarray(0, 30), truncated],
      ['jpeg scan before any frame', Buffer.from([0xff, 0xd8, 0xff, 0xda, 0, 4, 0, 0]), truncated],
      ['jpeg with a bad segment length', Buffer.from([0xff, 0xd8, 0xff, 0xe0, 0, 1, 0, 0]), truncated],
      ['jpeg with garbage between segments', Buffer.from([0xff, 0xd8, 0xff, 0xe0, 0, 2, 0x41, 0x42, 0, 0]), truncated],
      ['webp cut', webpLossy(2, 2).subarray(0, 26), truncated],
      ['lossy webp without its start code', Buffer.from(webpLossy(2, 2)).fill(0, 23, 26), truncated],
      ['gif cut', gif(2, 2).subarray(0, 8), truncated],
      ['png of width 0', pngHeader(0, 10), /no width or height/],
      ['gif of height 0', gif(10, 0), /no width or height/],
      ['jpeg of height 0', jpeg(10, 0), /no width or height/],
      ['101 megapixels', pngHeader(10100, 10000), /too large: 10100 × 10000 pixels \(at most 100 megapixels\)/],
      ['png size beyond 32 bits', pngHeader(0xffffffff, 0xffffffff), /too large/],
    ];
    for (const [label, bytes, message] of cases) {
      assert.throws(() => probeImage(bytes), (err) => err instanceof ImageError && message.test(err.message), label);
    }
  });

  it('applies a caller limit exactly at the boundary', () => {
    assert.equal(probeImage(pngHeader(100, 100), 10_000).width, 100);
    assert.throws(() => probeImage(pngHeader(101, 100), 10_000), /at most 10000 pixels/);
  });
});
