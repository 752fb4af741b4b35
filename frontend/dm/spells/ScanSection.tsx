// "Scan PDF": uploads a rulebook, follows the server's per-page stream with a
// progress bar and the running counts, then shows the summary. New spells are
// listed while the scan still runs.
import { useEffect, useRef, useState } from 'react';
import { scanSpellPdf, type ScanLine, type SrdRuleset } from '../../protocol/spell-scan-http';
import { useSlice } from '../../session';
import { aiSettingsStore } from '../library/ai-settings-store';
import {
  SCAN_DEFAULTS,
  applyScanLine,
  formatDuration,
  maxPagesText,
  scanCounts,
  scanEta,
  scanHeadline,
  scanPercent,
  setConsensus,
  setPasses,
  startProgress,
  type ScanProgress,
} from './logic';

type Summary = Extract<ScanLine, { kind: 'done' }>;

export interface ScanSectionProps {
  ruleset: SrdRuleset;
  onRuleset: (ruleset: SrdRuleset) => void;
  /** New spells arrived: list the library again. */
  onNewSpells: () => void;
  /** The stream ended: reload and review the names. */
  onFinished: () => void;
}

export function ScanSection({ ruleset, onRuleset, onNewSpells, onFinished }: ScanSectionProps) {
  const settings = useSlice(aiSettingsStore(), (s) => s.settings);
  const [file, setFile] = useState<File | null>(null);
  const [passes, setPassCount] = useState<number>(SCAN_DEFAULTS.passes);
  const [consensus, setConsensusCount] = useState<number>(SCAN_DEFAULTS.minConsensus);
  const [maxPages, setMaxPages] = useState('');
  const [progress, setProgress] = useState<ScanProgress | null>(null);
  const [summary, setSummary] = useState<Summary | null>(null);
  const [error, setError] = useState('');
  const [now, setNow] = useState(() => Date.now());
  const scanning = progress !== null;
  const picker = useRef<HTMLInputElement>(null);

  // The elapsed time and ETA move once a second while the scan runs.
  useEffect(() => {
    if (!scanning) return;
    const timer = setInterval(() => setNow(Date.now()), 1000);
    return () => clearInterval(timer);
  }, [scanning]);

  const scan = async () => {
    if (!file) return;
    if (settings.baseUrl.trim() === '') {
      setError('Configure the AI provider in the Session tab first.');
      return;
    }
    setError('');
    setSummary(null);
    const started = Date.now();
    setNow(started);
    setProgress(startProgress(started));
    let final: Summary | null = null;
    let failure = '';
    const result = await scanSpellPdf(
      {
        file,
        provider: settings.provider,
        baseUrl: settings.baseUrl,
        passes,
        minConsensus: consensus,
        ruleset,
        maxPages: maxPages || undefined,
        apiKey: settings.apiKey || undefined,
        model: settings.model || undefined,
      },
      (line) => {
        if (line.kind === 'start' || line.kind === 'page') {
          setProgress((p) => (p ? applyScanLine(p, line) : p));
          if (line.kind === 'page' && Array.isArray(line.newSpells) && line.newSpells.length > 0) onNewSpells();
        } else if (line.kind === 'done') final = line;
        else if (line.kind === 'error') failure ||= line.error || 'Scan failed';
      },
    );
    setProgress(null);
    if (!result.ok) failure ||= result.error;
    if (failure) {
      setError(failure);
      return;
    }
    setSummary(final ?? { kind: 'done', pages: 0, spellsFound: 0, spellsImported: 0, spellsSkippedDuplicates: 0, pageErrors: [] });
    onFinished();
  };

  return (
    <div className="dm-scan">
      <p className="dm-hint">
        Upload a PDF — every page is rasterised and sent to the configured vision model. Each spell extracted is added to the shared
        library. Requires a vision-capable model loaded in LM Studio / Ollama / your custom endpoint.
      </p>
      <div className="dm-scan-ruleset" role="group" aria-label="Open5e ruleset">
        <span>Open5e ruleset</span>
        {(['2014', '2024'] as const).map((r) => (
          <button
            key={r}
            type="button"
            className={`ui-button dm-edition-button${ruleset === r ? ' is-active' : ''}`}
            aria-pressed={ruleset === r}
            title={r === '2014' ? '5e SRD 5.1 (2014 ruleset, OGL)' : '5e SRD 5.2 (2024 ruleset, CC-BY 4.0)'}
            onClick={() => onRuleset(r)}
          >
            {r}
          </button>
        ))}
      </div>
      <p className="dm-hint">
        Used as a canonical source when the AI fails or for the per-spell Refresh button. Match this to the edition of the PDF you're
        importing.
      </p>
      <div className="dm-scan-warning">
        <strong>⚠ Expect AI mistakes.</strong> Misspelled names, wrong damage dice, missing components or hallucinated spells will happen.
        Multi-pass consensus voting, canonical 5e name validation and an open5e SRD fallback are in place, and a "Review names" panel opens
        automatically after the scan — but spot-check the spells you plan to use.
      </div>
      <input
        ref={picker}
        type="file"
        accept="application/pdf"
        aria-label="PDF file"
        disabled={scanning}
        onChange={(e) => {
          setFile(e.target.files?.[0] ?? null);
          setSummary(null);
          setError('');
        }}
      />
      <div className="dm-scan-numbers">
        <label className="ui-field">
          <span className="ui-field-label">Passes per page</span>
          <input
            className="ui-input"
            type="number"
            min={1}
            max={12}
            disabled={scanning}
            value={passes}
            onChange={(e) => {
              const next = setPasses(e.target.value, consensus);
              setPassCount(next.passes);
              setConsensusCount(next.minConsensus);
            }}
          />
        </label>
        <label className="ui-field">
          <span className="ui-field-label">Min consensus</span>
          <input
            className="ui-input"
            type="number"
            min={1}
            max={passes}
            disabled={scanning}
            value={consensus}
            onChange={(e) => setConsensusCount(setConsensus(e.target.value, passes))}
          />
        </label>
        <label className="ui-field">
          <span className="ui-field-label">Max pages</span>
          <input
            className="ui-input"
            inputMode="numeric"
            placeholder="all"
            disabled={scanning}
            value={maxPages}
            onChange={(e) => setMaxPages(maxPagesText(e.target.value))}
          />
        </label>
      </div>
      <p className="dm-hint">
        Spells must appear in at least {consensus}/{passes} passes to import. Higher consensus = fewer hallucinations.
      </p>
      <button type="button" className="ui-button ui-button-primary" disabled={!file || scanning} onClick={() => void scan()}>
        {scanning ? 'Scanning…' : 'Scan'}
      </button>
      {progress && (
        <div className="dm-scan-progress" aria-label="Scan progress">
          <div className="dm-scan-line">
            <span>{scanHeadline(progress)}</span>
            <span>{scanPercent(progress)}%</span>
          </div>
          <div className="dm-scan-bar" role="progressbar" aria-valuemin={0} aria-valuemax={100} aria-valuenow={scanPercent(progress)}>
            <div style={{ width: `${scanPercent(progress)}%` }} />
          </div>
          <div className="dm-scan-counts">{scanCounts(progress)}</div>
          <div className="dm-muted">
            Elapsed {formatDuration(now - progress.startedAt)} · ETA {formatDuration(scanEta(progress))}
          </div>
        </div>
      )}
      {error && (
        <p className="dm-error-note" role="alert">
          {error}
        </p>
      )}
      {summary && (
        <dl className="dm-scan-summary" aria-label="Scan summary">
          <dt>Pages processed:</dt>
          <dd>{summary.pages}</dd>
          <dt>Spells found:</dt>
          <dd>{summary.spellsFound}</dd>
          <dt>Imported:</dt>
          <dd>{summary.spellsImported}</dd>
          <dt>Skipped (already in library):</dt>
          <dd>{summary.spellsSkippedDuplicates}</dd>
          {summary.pageErrors.length > 0 && (
            <details>
              <summary>Errors on {summary.pageErrors.length} page(s)</summary>
              <ul>
                {summary.pageErrors.map((e) => (
                  <li key={e.page}>
                    p.{e.page}: {e.error}
                  </li>
                ))}
              </ul>
            </details>
          )}
        </dl>
      )}
    </div>
  );
}
