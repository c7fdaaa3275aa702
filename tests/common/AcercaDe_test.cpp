// The About box: the program's title given by the menu, the product with
// its release label and the executable's date, the notice of the year, and
// Enter closing it.
#include "common/dialogs/TfGENEACER.h"
#include "common/startup/ConfiguracionAplicacion.h"

#include <QCoreApplication>
#include <QDate>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

// Shows one dialog, compares its labels with values worked out from the running executable and the
// current date, then sends Return and checks that the dialog has gone.
TEST(AcercaDeTest, ShowsTheProductTheReleaseLabelAndTheExecutablesDate)
{
    auto* acerca = new TfGENEACER;
    // Closing will delete the dialog, so it must live on the heap and acerca may dangle after the
    // key press.
    acerca->setAttribute(Qt::WA_DeleteOnClose);
    acerca->setProperty("NombreProducto", QStringLiteral("Mantenimiento de Equipos"));
    acerca->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(acerca));
    const QString fecha = QFileInfo(QCoreApplication::applicationFilePath())
                              .lastModified()
                              .toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    EXPECT_EQ(acerca->NombreProducto->text(), QStringLiteral("Mantenimiento de Equipos"));
    // The unqualified NombreProducto is the program's constant, not the dialog's label of that
    // name checked above.
    EXPECT_EQ(acerca->Version->text(), NombreProducto + u' ' + EtiquetaVersion + QStringLiteral(" - (") + fecha + u')');
    EXPECT_TRUE(acerca->Version->text().contains(EtiquetaVersion));
    EXPECT_TRUE(acerca->LabelAviso->text().contains(QString::number(QDate::currentDate().year())));
    EXPECT_EQ(acerca->Button1->text(), QStringLiteral("Acceso a Soporte Remoto"));
    EXPECT_FALSE(acerca->LogoTalvenERPDark->isVisible());

    QPointer<TfGENEACER> vivo = acerca;
    QTest::keyClick(acerca, Qt::Key_Return);
    // Runs any pending deleteLater() now, since no event loop does it here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Hidden or already deleted both pass; the null test comes first to guard the call.
    EXPECT_TRUE(!vivo || !vivo->isVisible());
}
