// The spell filters (name, level, class), as the Spells tab and its export
// dialog both show them; each names its own fields.
import { LEVEL_LABELS } from './logic';

export interface SpellFilters {
  search: string;
  level: string;
  klass: string;
}

export interface SpellFilterFieldsProps {
  filters: SpellFilters;
  onChange: (filters: SpellFilters) => void;
  classes: readonly string[];
  labels: { search: string; level: string; klass: string };
  placeholder: string;
  searchType?: 'search';
}

export function SpellFilterFields({ filters, onChange, classes, labels, placeholder, searchType }: SpellFilterFieldsProps) {
  return (
    <div className="dm-spells-filters">
      <input
        className="ui-input"
        type={searchType}
        aria-label={labels.search}
        placeholder={placeholder}
        value={filters.search}
        onChange={(e) => onChange({ ...filters, search: e.target.value })}
      />
      <select
        className="ui-input"
        aria-label={labels.level}
        value={filters.level}
        onChange={(e) => onChange({ ...filters, level: e.target.value })}
      >
        <option value="">All levels</option>
        {LEVEL_LABELS.map((label, level) => (
          <option key={label} value={level}>
            {label}
          </option>
        ))}
      </select>
      <select
        className="ui-input"
        aria-label={labels.klass}
        value={filters.klass}
        onChange={(e) => onChange({ ...filters, klass: e.target.value })}
      >
        <option value="">All classes</option>
        {classes.map((c) => (
          <option key={c}>{c}</option>
        ))}
      </select>
    </div>
  );
}
