// One titled block of the Map tab.
import { useId, type ReactNode } from 'react';

export function Section({ title, className, children }: { title?: ReactNode; className?: string; children: ReactNode }) {
  const id = useId();
  return (
    <section className={className ? `map-tab-section ${className}` : 'map-tab-section'} aria-labelledby={title ? id : undefined}>
      {title && (
        <h3 id={id} className="map-tab-title">
          {title}
        </h3>
      )}
      {children}
    </section>
  );
}
