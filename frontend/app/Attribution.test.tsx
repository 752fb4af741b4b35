import { renderToStaticMarkup } from 'react-dom/server';
import { describe, expect, it } from 'vitest';
import { SRD_51_ATTRIBUTION } from '../protocol/attribution';
import { Attribution } from './Attribution';

describe('Attribution', () => {
  it('shows the whole licence text with its two addresses as links', () => {
    const html = renderToStaticMarkup(<Attribution />);
    const hrefs = [...html.matchAll(/href="([^"]+)"/g)].map((m) => m[1]);
    expect(hrefs).toEqual([
      'https://dnd.wizards.com/resources/systems-reference-document',
      'https://creativecommons.org/licenses/by/4.0/legalcode',
    ]);
    const text = html.replace(/<[^>]+>/g, '').replace(/&quot;/g, '"');
    expect(text).toBe(SRD_51_ATTRIBUTION.text);
  });
});
