// The walk-up QR code: the join address drawn module by module on a canvas,
// with the session code in big letters beside it. A click shows it large for
// a phone across the table.
import { useEffect, useRef, useState } from 'react';
import { encode } from 'uqr';
import { Modal } from '../../ui';

function QrCanvas({ text, size, label }: { text: string; size: number; label: string }) {
  const canvas = useRef<HTMLCanvasElement>(null);
  useEffect(() => {
    const el = canvas.current;
    const ctx = el?.getContext('2d');
    if (!el || !ctx) return;
    // Medium error correction survives a glare or a smudge; the quiet zone is part of the code.
    const qr = encode(text, { ecc: 'M', border: 4 });
    const cell = Math.max(1, Math.floor(size / qr.size));
    el.width = el.height = cell * qr.size;
    ctx.fillStyle = '#ffffff';
    ctx.fillRect(0, 0, el.width, el.height);
    ctx.fillStyle = '#000000';
    qr.data.forEach((row, y) =>
      row.forEach((dark, x) => {
        if (dark) ctx.fillRect(x * cell, y * cell, cell, cell);
      }),
    );
  }, [text, size]);
  return <canvas ref={canvas} className="session-qr-canvas" role="img" aria-label={label} data-qr={text} />;
}

export function JoinQr({ address, code }: { address: string; code: string }) {
  const [large, setLarge] = useState(false);
  return (
    <div className="session-qr">
      <button type="button" className="session-qr-button" title="Show the QR code large" onClick={() => setLarge(true)}>
        <QrCanvas text={address} size={168} label="QR code of the join address" />
      </button>
      <div className="session-qr-side">
        <span className="dm-muted">Scan to join</span>
        <strong className="session-qr-code">{code}</strong>
      </div>
      {large && (
        <Modal title="Scan to join" onClose={() => setLarge(false)} width={760}>
          <div className="session-qr-large">
            <QrCanvas text={address} size={460} label="QR code of the join address, large" />
            <div className="session-qr-side">
              <span className="dm-muted">Session code</span>
              <strong className="session-qr-code session-qr-code-large">{code}</strong>
              <code className="dm-link">{address}</code>
            </div>
          </div>
        </Modal>
      )}
    </div>
  );
}
