// Languages as chips over a text list, with a searchable dropdown of the
// languages the server knows, grouped by rarity, qualifiers and custom entries.
import { useEffect, useRef, useState } from 'react';
import { addLanguage, getLanguages, type KnownLanguage } from '../protocol/creatures-http';
import {
  FLUENCY_QUALIFIERS,
  addLanguageFailure,
  chipCategory,
  customLanguageToAdd,
  hasLanguage,
  languageGroups,
  parseLanguages,
  qualifierOf,
  removeLanguage,
  setQualifier,
  toggleLanguage,
  withKnownLanguage,
} from './logic/languages';

// Loaded once per page; the picker appears in several forms.
let knownCache: Promise<{ list: KnownLanguage[]; error?: string }> | undefined;
function loadKnown() {
  knownCache ??= getLanguages().then((r) => {
    if (!r.ok) knownCache = undefined;
    return r.ok ? { list: r.data } : { list: [], error: r.error };
  });
  return knownCache;
}

export function LanguagePicker({ value, onChange, className }: { value: string; onChange: (value: string) => void; className?: string }) {
  const [open, setOpen] = useState(false);
  const [known, setKnown] = useState<KnownLanguage[] | undefined>(undefined);
  const [loadError, setLoadError] = useState('');
  const [search, setSearch] = useState('');
  const [adding, setAdding] = useState(false);
  const [addError, setAddError] = useState('');
  const wrapper = useRef<HTMLDivElement>(null);
  const closeTimer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);

  useEffect(() => {
    let live = true;
    void loadKnown().then(({ list, error }) => {
      if (!live) return;
      setKnown(list);
      setLoadError(error ?? '');
    });
    return () => {
      live = false;
      clearTimeout(closeTimer.current);
    };
  }, []);

  const chosen = parseLanguages(value);
  const list = known ?? [];
  const toAdd = customLanguageToAdd(list, search);

  const add = async (text: string) => {
    setAdding(true);
    setAddError('');
    const result = await addLanguage(text);
    setAdding(false);
    if (!result.ok) {
      setAddError(addLanguageFailure(text, result.error));
      return;
    }
    setKnown((k) => withKnownLanguage(k ?? [], result.data));
    if (!hasLanguage(value, result.data.name)) onChange(toggleLanguage(value, result.data.name));
    setSearch('');
  };

  return (
    <div
      ref={wrapper}
      className={`lp ${className ?? ''}`}
      onFocus={() => clearTimeout(closeTimer.current)}
      onBlur={(e) => {
        if (e.relatedTarget instanceof Node && wrapper.current?.contains(e.relatedTarget)) return;
        closeTimer.current = setTimeout(() => setOpen(false), 150);
      }}
    >
      <div className="lp-chips" onClick={() => setOpen(true)}>
        {chosen.length === 0 && !open && <span className="cf-hint">Click to pick languages…</span>}
        {chosen.map((l) => (
          <span key={l.name.toLowerCase()} className={`lp-chip lp-${chipCategory(l.name, list)}`} title={l.name + l.tail}>
            {l.name}
            {l.tail && '~'}
            <button
              type="button"
              title="Remove"
              aria-label={`Remove ${l.name}`}
              onClick={(e) => {
                e.stopPropagation();
                onChange(removeLanguage(value, l.name));
              }}
            >
              ×
            </button>
          </span>
        ))}
        {open && (
          <input
            className="lp-search"
            autoFocus
            aria-label="Search languages"
            placeholder="Search or add new…"
            value={search}
            onChange={(e) => setSearch(e.target.value)}
          />
        )}
      </div>
      {open && (
        // Pressing inside the list keeps the search box focused, so the list stays open.
        <div className="lp-dropdown" onMouseDown={(e) => e.target instanceof HTMLSelectElement || e.preventDefault()}>
          {loadError && <p className="cf-error">Could not load languages: {loadError}</p>}
          {addError && <p className="cf-error" role="alert">{addError}</p>}
          {toAdd !== undefined && (
            <button type="button" className="cf-link" disabled={adding} onClick={() => void add(toAdd)}>
              + Add &quot;{toAdd}&quot; as a custom language
            </button>
          )}
          {languageGroups(list, search).map((group) => (
            <div key={group.category} className="lp-group">
              <div className="lp-group-title">{group.label}</div>
              {group.languages.map((lang) => {
                const entry = chosen.find((c) => c.name.toLowerCase() === lang.name.toLowerCase());
                return (
                  <div key={lang.slug} className="lp-option">
                    <label className="cf-check">
                      <input type="checkbox" checked={entry !== undefined} onChange={() => onChange(toggleLanguage(value, lang.name))} />
                      <span>
                        {lang.name}
                        {lang.script && <small className="cf-hint"> [{lang.script}]</small>}
                      </span>
                    </label>
                    {entry && (
                      <select
                        className="cf-input lp-qualifier"
                        title="Fluency qualifier"
                        value={qualifierOf(entry.tail)}
                        onChange={(e) => onChange(setQualifier(value, lang.name, e.target.value))}
                      >
                        {FLUENCY_QUALIFIERS.map((q) => (
                          <option key={q.value} value={q.value}>
                            {q.label}
                          </option>
                        ))}
                        {!FLUENCY_QUALIFIERS.some((q) => q.value === qualifierOf(entry.tail)) && (
                          <option value={qualifierOf(entry.tail)}>{qualifierOf(entry.tail)}</option>
                        )}
                      </select>
                    )}
                  </div>
                );
              })}
            </div>
          ))}
          {known === undefined && !loadError && <p className="cf-hint">Loading languages…</p>}
        </div>
      )}
    </div>
  );
}
