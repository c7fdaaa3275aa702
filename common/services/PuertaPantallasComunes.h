#pragma once
// The common layer's side of the door upward: the dialogs the central data
// module asks for that live here (the record editor, the field viewer, the
// INI-record editor) and what the common services do to a grid's owner once
// its layout is applied. The tools add theirs on top
// (TPuertaPantallasHerramientas); the program's entry installs the result.
#include "data/PuertaPantallas.h"

class TPuertaPantallasComunes : public IPuertaPantallas {
public:
    // TfGENEINIC::MantenimientoRegistro of the run's common services ("" while
    // there are none).
    std::optional<QString> MantenimientoRegistro(const QString& Parametros, const QString& Datos) override;
    // The field viewer (TfGENEVLIS "VisorAgregarDatos").
    bool VisorAgregarDatos(const QString& Titulo, const QStringList& ListaTablasConexion,
                           QList<TFilaVisorCampos>& Filas) override;
    // TfGENERINI shown modally.
    bool PresentarRegistroINI(TDialogoRegistroINI& Dialogo) override;
    // The owner's hidden fields (ReasignaVisible) and its language
    // (SetInternacionalizacion).
    void TrasAplicarConfiguracionGrid(QObject* Propietario) override;
    // The toolkit's print dialog: printer, copies, pages, print to a file
    // (PuertaPantallasComunes_Impresion.cpp).
    bool DialogoImpresion(QPrinter& Impresora, int Paginas) override;
    // TfGENEINIC::SeleccionOpciones of the run's common services
    // (PuertaPantallasComunes_Grupos.cpp).
    QString SeleccionOpciones(const QString& Parametros, const QString& Datos) override;
    // TfGENEINIC::MantenimientoLista and TfGENEINIC::SeleccionDesdeHasta of
    // the run's common services (the defaults while there are none).
    QString MantenimientoLista(const QString& Parametros, const QString& Datos) override;
    QString SeleccionDesdeHasta(const QString& Parametros, const QString& Datos) override;
    // GetBetterColor of the visual style (PuertaPantallasComunes_Grupos.cpp).
    QColor ColorSegunEstilo(const QColor& Color) override;
    // The detail viewer TfGENEDETA (common/dialogs/TfGENEDETA.cpp).
    bool MostrarDetalle(const QString& Titulo, const QString& Texto, const QString& Opciones) override;
    // The audio recorder TfGENEMDIA (PuertaPantallasComunes_Audio.cpp): the
    // dialog's options are the value of "Opciones=" (the whole text when it
    // has none); the file saved, or "" when the dialog was left.
    bool HayGrabadorAudio() override;
    QString GrabarAudio(const QString& Opciones) override;
    // A Word document filled and opened for the user (DocumentosOffice).
    bool AbrirDocumentoWord(const QString& PathDocumento, const QString& Valores) override;
    // The help page of the caption's number in the program map, in the
    // folder "ayuda" of the program's folder, opened through the installed
    // door (PuertaPantallasComunes_Impresion.cpp).
    void MostrarAyuda(const QString& TituloVentana) override;
};
