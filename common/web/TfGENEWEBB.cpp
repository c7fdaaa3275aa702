// The browser window "Explorador Web".
#include "common/web/TfGENEWEBB.h"

#include "common/services/Aspecto.h"
#include "common/services/TfGENEINIC.h"
#include "common/web/NavegadorWeb.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tfGeneWebb {
// The one stored function, shared by SetResponder and Responder. It is made on the first call and
// stays empty until one is set.
TfGENEWEBB::TResponder& ResponderWebb()
{
    static TfGENEWEBB::TResponder r;
    return r;
}
} // namespace tfGeneWebb

TfGENEWEBB::TfGENEWEBB(QWidget* Parent) : fw::ui::TForm(Parent)
{
    setObjectName(QStringLiteral("fGENEWEBB"));
    setWindowTitle(QStringLiteral("Explorador Web"));
    // Closing deletes the window, so a pointer to it must not be used afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(900, 640);

    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    PanelControl = new QWidget(this);
    PanelControl->setObjectName(QStringLiteral("PanelControl"));
    auto* barra = new QHBoxLayout(PanelControl);
    LabelURL = new QLabel(QStringLiteral("URL"), PanelControl);
    LabelURL->setObjectName(QStringLiteral("LabelURL"));
    URL = new QLineEdit(QStringLiteral("http://"), PanelControl);
    URL->setObjectName(QStringLiteral("URL"));
    pbAplicar = new QPushButton(QStringLiteral("Ir"), PanelControl);
    pbAplicar->setObjectName(QStringLiteral("pbAplicar"));
    pbAnterior = new QPushButton(QStringLiteral("Anterior"), PanelControl);
    pbAnterior->setObjectName(QStringLiteral("pbAnterior"));
    pbSiguiente = new QPushButton(QStringLiteral("Siguiente"), PanelControl);
    pbSiguiente->setObjectName(QStringLiteral("pbSiguiente"));
    // Enter in the address is no "Ir": only the button navigates.
    for (QPushButton* b : {pbAplicar, pbAnterior, pbSiguiente}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    barra->addWidget(LabelURL);
    // The address takes the width left over by the buttons.
    barra->addWidget(URL, 1);
    barra->addWidget(pbAplicar);
    barra->addStretch();
    barra->addWidget(pbAnterior);
    barra->addWidget(pbSiguiente);
    raiz->addWidget(PanelControl);
    WebBrowser1 = new TWebBrowser(this);
    WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
    raiz->addWidget(WebBrowser1, 1);

    // Handlers are given as text, so the compiler does not notice when one is renamed: the text
    // here must change with it.
    ConectarBoton(pbAplicar, QStringLiteral("pbAplicarClick"));
    ConectarBoton(pbAnterior, QStringLiteral("pbAnteriorClick"));
    ConectarBoton(pbSiguiente, QStringLiteral("pbSiguienteClick"));
    // Runs last, once the controls it configures exist.
    FormCreate(this);
}

void TfGENEWEBB::FormCreate(QObject*)
{
    SetFormDimensionStd(this, QString());
    if (TfGENEINIC* inic = TfGENEINIC::Instancia()) {
        inic->ConfigurarForm(this, QString());
        inic->SetInternacionalizacion(this);
    }
}

void TfGENEWEBB::Ir()
{
    WebBrowser1->Navigate(URL->text());
}

void TfGENEWEBB::pbAplicarClick(QObject*)
{
    Ir();
}

// At the first address of the history GoBack returns without loading, so the button needs no
// disabling.
void TfGENEWEBB::pbAnteriorClick(QObject*)
{
    WebBrowser1->GoBack();
}

void TfGENEWEBB::pbSiguienteClick(QObject*)
{
    WebBrowser1->GoForward();
}

// Replaces the previous function; an empty one removes it.
void TfGENEWEBB::SetResponder(TResponder Responder)
{
    tfGeneWebb::ResponderWebb() = std::move(Responder);
}

// Gives the stored function itself, not a copy, so a later SetResponder shows through it. Test it
// before calling: an empty std::function throws.
const TfGENEWEBB::TResponder& TfGENEWEBB::Responder()
{
    return tfGeneWebb::ResponderWebb();
}
