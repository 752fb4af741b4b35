// Shared UI primitives of the game views.
export * from './logic';
export { TimedList, type Timed } from '../shared/timed-list';
export { useFocusTrap } from './useFocusTrap';
export { Modal, ConfirmDialog, type ModalProps, type ConfirmDialogProps } from './Modal';
export { Popover, type PopoverProps } from './Popover';
export { Tabs, TabPanel, tabId, panelId, type TabItem, type TabsProps } from './Tabs';
export { useToasts, ToastList, TOAST_MS, type Toast, type ToastKind } from './Toasts';
export { Field, NumberField, SliderField, ColorField, type NumberFieldProps, type SliderFieldProps, type ColorFieldProps } from './fields';
export { DropBox, type DropBoxProps } from './DropBox';
export { EmptyState } from './EmptyState';
