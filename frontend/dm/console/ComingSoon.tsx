// The body of a tab whose panel is not built yet: says so plainly.
import { EmptyState } from '../../ui';

export function ComingSoon({ what }: { what: string }) {
  return <EmptyState title="Coming soon">{what} will live here in a coming version.</EmptyState>;
}
