/*
 * Defers the enabling by a zero-delay timer, which the guard object's destruction cancels.
 */
#include "ModalOverOwner.h"

#include <QTimer>
#include <QWidget>

#include "uidialog.h"

void EnableOverDisabledOwner(CDialog& dialog)
{
    QTimer::singleShot(0, dialog.Guard(), [&dialog] {
        if (QWidget* widget = dialog.GetWidget())
            widget->setEnabled(true);
    });
}
