// The light source control: its icon shows the carried light; the list of
// options opens above it.
import { useRef, type RefObject } from 'react';
import { Popover } from '../../ui/Popover';
import { lightRangeText, type LightIcon, type LightOption } from './light';
import type { LightSource } from './useLightSource';

/** Small line drawings in the current colour, so the control can grey out "No Light". */
function IconPath({ icon }: { icon: LightIcon }) {
  switch (icon) {
    case 'none':
      return (
        <>
          <circle cx="12" cy="12" r="8" fill="none" stroke="currentColor" strokeWidth="2" />
          <path d="M6 18L18 6" stroke="currentColor" strokeWidth="2" />
        </>
      );
    case 'candle':
      return (
        <>
          <path d="M12 2c1 2 2 3 2 5a2 2 0 0 1-4 0c0-2 1-3 2-5z" fill="currentColor" />
          <rect x="9" y="10" width="6" height="12" rx="1" fill="currentColor" />
        </>
      );
    case 'torch':
      return (
        <>
          <path
            d="M12 1c1 2.5 3.5 4 3.5 7.5a3.5 3.5 0 0 1-7 0c0-1.8.8-2.8 1.8-3.6 0 1.6.8 2.4 1.7 2.4 0-2.4-.9-4 0-6.3z"
            fill="currentColor"
          />
          <path d="M9.5 13h5l-1.5 10h-2z" fill="currentColor" opacity="0.8" />
        </>
      );
    case 'lantern':
      return (
        <>
          <path d="M9 4a3 3 0 0 1 6 0" fill="none" stroke="currentColor" strokeWidth="1.5" />
          <rect x="7" y="5" width="10" height="15" rx="2" fill="none" stroke="currentColor" strokeWidth="2" />
          <path d="M12 8c1 2 2 3 2 5a2 2 0 0 1-4 0c0-2 1-3 2-5z" fill="currentColor" />
        </>
      );
    case 'custom':
      return <path d="M12 2l2.6 6.6L21 9.5l-5 4.4 1.5 6.8L12 17l-5.5 3.7L8 13.9 3 9.5l6.4-.9z" fill="currentColor" />;
  }
}

export function LightGlyph({ option, size = 26 }: { option: LightOption; size?: number }) {
  return (
    <svg
      viewBox="0 0 24 24"
      width={size}
      height={size}
      aria-hidden="true"
      className={option.icon === 'none' ? 'pt-light-off' : 'pt-light-on'}
    >
      <IconPath icon={option.icon} />
    </svg>
  );
}

export function LightMenu({ light, onClose, anchor }: { light: LightSource; onClose: () => void; anchor: RefObject<HTMLElement | null> }) {
  const list = useRef<HTMLUListElement>(null);
  return (
    <Popover label="Light source" onClose={onClose} anchor={anchor} style={{ left: 0, bottom: 'calc(100% + 8px)' }}>
      <ul ref={list} className="pt-light-list" role="listbox" aria-label="Light source">
        {light.options.map((option) => {
          const selected = option.key === light.selected.key;
          const range = lightRangeText(option);
          return (
            <li key={option.key}>
              <button
                type="button"
                role="option"
                aria-selected={selected}
                className={selected ? 'pt-light-option pt-selected' : 'pt-light-option'}
                onClick={() => {
                  light.choose(option.key);
                  onClose();
                }}
              >
                <LightGlyph option={option} />
                <span className="pt-light-label">{option.label}</span>
                {range && <span className="pt-muted">{range}</span>}
              </button>
            </li>
          );
        })}
      </ul>
    </Popover>
  );
}
